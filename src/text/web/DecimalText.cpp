#include "text/DecimalText.h"

#include <cstdio>
#include <system_error>

#include "text/ScaledDecimal.h"

namespace shukei {

// std::to_chars with a precision is defined as printf's %.*f, %.*e and %.*g, and the C
// library under the web build rounds exactly from the binary value, in the "C" locale that
// the page's worker never leaves. Its conversion is slow (a quarter of the page's tally once),
// so the digits an integer scaling gives exactly come first.
std::to_chars_result decimalText(char* first, char* last, double x, std::chars_format format,
                                 int precision) {
  if (const auto scaled = scaledDecimalText(first, last, x, format, precision)) return *scaled;
  const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                        : format == std::chars_format::scientific ? "%.*e"
                                                                  : "%.*g";
  const auto room = static_cast<std::size_t>(last - first);
  const int written = std::snprintf(first, room, pattern, precision, x);
  if (written < 0 || static_cast<std::size_t>(written) >= room) {
    return {last, std::errc::value_too_large};
  }
  return {first + written, std::errc()};
}

}  // namespace shukei
