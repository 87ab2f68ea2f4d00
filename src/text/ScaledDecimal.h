#pragma once
// The digits of printf's %.*f, %.*e and %.*g for the doubles whose rounding an integer of 128
// bits decides exactly (finite, not tiny, at most 19 significant digits): the same bytes,
// without the C library's arbitrary-precision conversion. Nothing for any other double, which
// the caller writes with printf.

#include <charconv>
#include <optional>

namespace shukei {

std::optional<std::to_chars_result> scaledDecimalText(char* first, char* last, double x,
                                                      std::chars_format format, int precision);

}  // namespace shukei
