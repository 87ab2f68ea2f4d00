/*
 * Turns places and sizes in twips into pixels at the widget's logical resolution, across and down
 * separately, and finds a control's place by name.
 */
#include "app/FormLayout.h"

#include <QWidget>
#include <cmath>
#include <stdexcept>

namespace shukei {
namespace {

constexpr double kTwipsPerInch = 1440.0;

// Pixels for twips at a logical resolution: 15 twips a pixel at 96 dots per inch.
int twipsToPixels(int twips, int dotsPerInch) {
  // Drive1's width of 2775 twips gives 185 pixels at 96 dots per inch, and 231.25, rounded to 231,
  // at 120.
  return static_cast<int>(std::lround(twips * dotsPerInch / kTwipsPerInch));
}

}  // namespace

QRect placeInPixels(const ControlPlace& place, const QWidget& widget) {
  const int x = widget.logicalDpiX();
  const int y = widget.logicalDpiY();
  return {twipsToPixels(place.left, x), twipsToPixels(place.top, y), twipsToPixels(place.width, x),
          twipsToPixels(place.height, y)};
}

QSize clientSizeInPixels(const QWidget& widget) {
  return {twipsToPixels(kClientWidth, widget.logicalDpiX()),
          twipsToPixels(kClientHeight, widget.logicalDpiY())};
}

// The reference points into the constant table and stays valid; a name outside it, such as
// "Previous", throws.
const ControlPlace& placeOf(std::string_view name) {
  for (const ControlPlace& place : kControlPlaces) {
    if (place.name == name) return place;
  }
  throw std::logic_error("no such control: " + std::string(name));
}

}  // namespace shukei
