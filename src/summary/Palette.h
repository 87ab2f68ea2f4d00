#pragma once
// The colour of each answer value, the same in the page and in the workbook: a diverging
// scale from red for 1 through a grey for the middle answer to blue for the maximum, the
// same for a reversed question, so that one legend holds for every bar.

#include <cstdint>
#include <string>
#include <string_view>

namespace shukei {

// "#rrggbb" of value v (1 to maximum).
std::string_view valueColour(int v, int maximum);
// The same as 0xRRGGBB.
std::uint32_t valueRgb(int v, int maximum);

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
