#pragma once
// The colour of each answer value, the same in the page and in the workbook's charts: from
// red for 1 through pale yellow to blue for the position maximum.

#include <cstdint>
#include <string_view>

namespace shukei {

// "#rrggbb" of value v (1 to maximum).
std::string_view valueColour(int v, int maximum);
// The same as 0xRRGGBB.
std::uint32_t valueRgb(int v, int maximum);

}  // namespace shukei
