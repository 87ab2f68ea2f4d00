#pragma once
// Answer files for the tests of a large file read in parts: small ones, so that small part
// sizes put the parts' edges on every line.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shukei::test {

// The lines joined, each followed by end.
std::string withEnds(const std::vector<std::string>& lines, std::string_view end);
// The four header lines (pattern 55-5), count answer lines of a few layouts, "/end".
std::vector<std::string> answerLines(std::size_t count);
// Named files: good ones in each encoding and line end, faults on every line, no end
// marker, lines after it, quoted fields over line ends, a header longer than a first part.
std::vector<std::pair<std::string, std::string>> splitCases();

}  // namespace shukei::test
