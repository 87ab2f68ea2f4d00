#pragma once
// The blank sheets among answer lines taken as one run: lines, each ended by CR, LF or CR LF
// and of digits, separators and spaces, that hold no answer 1 to 9. Read 32 bytes at a time
// where the processor has SSE2 (blankLinesIn), beside the plain byte loop (blankLinesPlain),
// which a test holds it to.

#include <cstdint>
#include <string_view>

namespace shukei {

std::int64_t blankLinesIn(std::string_view text);
std::int64_t blankLinesPlain(std::string_view text);

}  // namespace shukei
