#include "summary/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace shukei {
namespace {

// Nine steps that stay apart in grey print and for most colour-blind readers; the middle
// one a grey that a white page and a printer both show, never a pale yellow that vanishes.
constexpr std::array<std::string_view, 9> kColours = {"#b2182b", "#d6604d", "#f4a582",
                                                      "#f2c9b3", "#9e9e9e", "#c2dbea",
                                                      "#92c5de", "#4393c3", "#2166ac"};

std::size_t step(int v, int maximum) {
  if (maximum <= 1) return 0;
  v = std::clamp(v, 1, maximum);
  return static_cast<std::size_t>(std::lround(8.0 * (v - 1) / (maximum - 1)));
}

std::uint32_t rgbOf(std::string_view colour) {
  return static_cast<std::uint32_t>(std::stoul(std::string(colour.substr(1)), nullptr, 16));
}

}  // namespace

std::string_view valueColour(int v, int maximum, bool reversed) {
  return kColours[step(reversed ? maximum + 1 - v : v, maximum)];
}

std::uint32_t valueRgb(int v, int maximum, bool reversed) {
  return rgbOf(valueColour(v, maximum, reversed));
}

// Light enough steps that a black figure on them reads.
std::uint32_t worstRgb() { return rgbOf(kColours[2]); }
std::uint32_t neutralRgb() { return rgbOf(kColours[4]); }
std::uint32_t bestRgb() { return rgbOf(kColours[6]); }

std::string colourText(std::uint32_t rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#000000";
  for (int k = 0; k < 6; ++k)
    text[static_cast<std::size_t>(6 - k)] = kDigits[(rgb >> (4 * k)) & 0xF];
  return text;
}

std::uint32_t scaleRgb(double at) {
  const double t = std::clamp(at, 0.0, 1.0);
  const std::uint32_t from = t < 0.5 ? worstRgb() : neutralRgb();
  const std::uint32_t to = t < 0.5 ? neutralRgb() : bestRgb();
  const double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
  std::uint32_t rgb = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double a = (from >> shift) & 0xFF;
    const double b = (to >> shift) & 0xFF;
    rgb |= static_cast<std::uint32_t>(std::lround(a + (b - a) * u)) << shift;
  }
  return rgb;
}

}  // namespace shukei
