#pragma once
// The tables of code page 932 that src/text/Cp932Table.inc holds, made from glibc's iconv
// "CP932". Only this generator and its test open a converter; the programs read the tables.

#include <string>

namespace shukei::tools {

// The text of Cp932Table.inc. Throws std::runtime_error when iconv has no CP932, or gives a
// character the tables cannot hold (more than one code point, or one above U+FFFF).
std::string cp932TableText();

}  // namespace shukei::tools
