#include <unistd.h>

#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  return shukei::runCli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
