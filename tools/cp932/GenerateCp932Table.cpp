// generate-cp932-table FILE: writes the tables of code page 932 (Cp932Table.inc) to FILE.

#include <cstdio>
#include <exception>
#include <fstream>

#include "Cp932Generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate-cp932-table FILE\n");
    return 2;
  }
  try {
    std::ofstream out(argv[1], std::ios::binary);
    out << shukei::tools::cp932TableText();
    // Closing flushes what is still buffered, so the check after it also catches a late write
    // error. A file that could not be opened fails the same check, and the exit status is 1.
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "generate-cp932-table: %s\n", error.what());
    return 1;
  }
  return 0;
}
