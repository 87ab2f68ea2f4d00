#pragma once
// A double in decimal digits, as std::to_chars with a format and a precision writes it:
// rounded exactly from its binary value, in the "C" form whatever the locale. Not every
// standard library has the floating-point to_chars (libc++ 14, under the web build, lacks
// it), so each platform gives its own (text/posix/, text/web/).

#include <charconv>

namespace shukei {

std::to_chars_result decimalText(char* first, char* last, double x, std::chars_format format,
                                 int precision);

}  // namespace shukei
