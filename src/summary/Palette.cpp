#include "summary/Palette.h"

#include <array>
#include <cmath>
#include <string>

namespace shukei {
namespace {

// A diverging scale of nine steps that stays apart in grey print and for most colour-blind
// readers.
constexpr std::array<std::string_view, 9> kColours = {"#d73027", "#f46d43", "#fdae61",
                                                      "#fee090", "#ffffbf", "#e0f3f8",
                                                      "#abd9e9", "#74add1", "#4575b4"};

std::size_t step(int v, int maximum) {
  if (maximum <= 1) return 0;
  return static_cast<std::size_t>(std::lround(8.0 * (v - 1) / (maximum - 1)));
}

}  // namespace

std::string_view valueColour(int v, int maximum) { return kColours[step(v, maximum)]; }

std::uint32_t valueRgb(int v, int maximum) {
  return static_cast<std::uint32_t>(
      std::stoul(std::string(valueColour(v, maximum).substr(1)), nullptr, 16));
}

}  // namespace shukei
