#pragma once
// The colour of each answer value, the same in the page and in the workbook: a diverging
// scale from red for the bad end through a grey for the middle answer to blue for the good
// end: the maximum, or 1 for a reversed question.

#include <cstdint>
#include <string>
#include <string_view>

namespace shukei {

// "#rrggbb" of value v (1 to maximum); of a reversed question, where 1 is the good answer,
// the colour of the other end, so that one colour always means the good end.
std::string_view valueColour(int v, int maximum, bool reversed = false);
// The same as 0xRRGGBB.
std::uint32_t valueRgb(int v, int maximum, bool reversed = false);
// The value at place k (1 to maximum) from the bad end to the good end.
constexpr int valueAt(int k, int maximum, bool reversed) { return reversed ? maximum + 1 - k : k; }

// The colour scale of the means, as 0xRRGGBB: from a light red for the worst through the
// grey to a light blue for the best, so that a figure on them reads; the workbook's colour
// scales and the page's overview both run through these three.
std::uint32_t worstRgb();
std::uint32_t neutralRgb();
std::uint32_t bestRgb();
// The scale's colour at 0 (worst) to 1 (best), and "#rrggbb" of a colour.
std::uint32_t scaleRgb(double at);
std::string colourText(std::uint32_t rgb);

}  // namespace shukei
