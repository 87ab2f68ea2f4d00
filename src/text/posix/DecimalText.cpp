/*
 * Leaves the formatting to std::to_chars, which reports a buffer too small as
 * errc::value_too_large.
 */
#include "text/DecimalText.h"

namespace shukei {

std::to_chars_result decimalText(char* first, char* last, double x, std::chars_format format,
                                 int precision) {
  return std::to_chars(first, last, x, format, precision);
}

}  // namespace shukei
