/*
 * Writes a double as decimal text by exact integer arithmetic. binaryOf() splits it into mantissa
 * and power of two, scaledBy() multiplies by a power of ten and rounds, and Digits sets point and
 * exponent. Fixed format scales by the precision directly; the others go through significant(),
 * which first has to find the decimal exponent. Whatever does not fit the integers gives nullopt
 * before a byte reaches the caller's buffer.
 */
#include "text/ScaledDecimal.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace shukei {
namespace {

__extension__ typedef unsigned __int128 Wide;

// The largest count of significant digits, so that every rounded value is below 10^19 < 2^64.
constexpr int kMostDigits = 19;
constexpr int kLargestScale = 38;  // 10^38 < 2^128

// Entry n is exactly 10^n, computed at compile time.
constexpr std::array<Wide, kLargestScale + 1> kPowersOfTen = [] {
  std::array<Wide, kLargestScale + 1> powers{};
  powers[0] = 1;
  for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 10;
  return powers;
}();

// |x| as mantissa * 2^exponent.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
};

Binary binaryOf(double x) {
  std::uint64_t bits = 0;  // no std::bit_cast in libc++ 14
  std::memcpy(&bits, &x, sizeof bits);
  const auto fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  // Zero and subnormals have no implied top bit. Other values get it as bit 52, and 1075 is the
  // bias 1023 plus 52 fraction bits: 1.0 becomes 2^52 * 2^-52.
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// |x| * 10^scale, cut to an integer and rounded half to even from the exact binary value.
struct Scaled {
  // Kept beside rounded because significant() has to judge the exponent before rounding.
  Wide floor;
  std::uint64_t rounded;
};

std::optional<Scaled> scaledBy(Binary value, int scale) {
  // A negative scale would need a division: 12345 to three digits asks for scale -2 and gives
  // nullopt.
  if (scale < 0 || scale > kLargestScale) return std::nullopt;
  if (value.mantissa == 0) return Scaled{0, 0};
  const Wide power = kPowersOfTen[static_cast<std::size_t>(scale)];
  // Dividing the largest Wide tests for overflow without causing it.
  if (value.mantissa != 0 && power > ~Wide{0} / value.mantissa) return std::nullopt;
  Wide product = power * value.mantissa;
  Wide floor = product;
  bool up = false;
  if (value.exponent >= 0) {
    // Keeps the shifted product below 2^127 and both shift counts in range.
    if (value.exponent >= 64 || (product >> (127 - value.exponent)) != 0) return std::nullopt;
    floor = product << value.exponent;
  } else {
    const int shift = -value.exponent;
    if (shift > 128) return Scaled{0, 0};  // the product is below 2^128, under a half
    // Here the product may exceed a half, and shifting a Wide by all its 128 bits is undefined.
    if (shift == 128) return std::nullopt;
    floor = product >> shift;
    const Wide rest = product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    // A tie goes to the even neighbour: 0.125 at scale 2 is 12.5 and gives 12, while 0.375 is 37.5
    // and gives 38.
    up = rest > half || (rest == half && (floor & 1) != 0);
  }
  const Wide rounded = floor + (up ? Wide{1} : Wide{0});
  if (rounded >= kPowersOfTen[kMostDigits]) return std::nullopt;
  return Scaled{floor, static_cast<std::uint64_t>(rounded)};
}

// Digits into a buffer of their own, then copied; what printf gives on a short buffer aside.
class Digits {
 public:
  // No put checks for room: the longest text is "-0." with 38 fraction digits, 41 characters.
  void put(char c) { m_text[m_size++] = c; }
  void put(const char* text, std::size_t size) {
    std::memcpy(m_text + m_size, text, size);
    m_size += size;
  }
  // value / 10^fraction, with all its fraction digits.
  void putScaled(std::uint64_t value, int fraction);
  void dropTrailingZeros();
  void putExponent(int exponent);
  std::to_chars_result copyTo(char* first, char* last) const;

 private:
  char m_text[96];
  std::size_t m_size = 0;
};

void Digits::putScaled(std::uint64_t value, int fraction) {
  char digits[24];
  const auto count =
      static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  // Zero or less when the value is below 1: 5 with fraction 3 gives whole -2, so "0.", two zeros
  // and "5" make "0.005". 1234 with fraction 2 gives "12.34".
  const int whole = count - fraction;
  if (whole <= 0) {
    put('0');
  } else {
    put(digits, static_cast<std::size_t>(whole));
  }
  if (fraction == 0) return;
  put('.');
  for (int n = whole; n < 0; ++n) put('0');
  const int from = whole < 0 ? 0 : whole;
  put(digits + from, static_cast<std::size_t>(count - from));
}

// %g's rule: no zeros at the end of a fraction, and no point without a fraction.
void Digits::dropTrailingZeros() {
  // Without a point the zeros belong to the number: "100" must not become "1". With one, the loop
  // stops there at the latest. Call this before putExponent(), or "e+10" would lose its zero.
  if (std::memchr(m_text, '.', m_size) == nullptr) return;
  while (m_text[m_size - 1] == '0') --m_size;
  if (m_text[m_size - 1] == '.') --m_size;
}

void Digits::putExponent(int exponent) {
  put('e');
  put(exponent < 0 ? '-' : '+');
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // At least two digits, as printf writes them: "e+05", "e-123".
  if (magnitude < 10) put('0');
  char digits[8];
  put(digits, static_cast<std::size_t>(
                  std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits));
}

std::to_chars_result Digits::copyTo(char* first, char* last) const {
  // A text that would just fill the buffer is refused as well: 5 characters need room for 6,
  // though no terminator is written.
  if (m_size >= static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, m_text, m_size);
  return {first + m_size, std::errc()};
}

// |x| rounded to `digits` significant digits with the decimal exponent of the rounded value.
struct Significant {
  std::uint64_t value;  // 10^(digits-1) <= value < 10^digits, or 0 for a zero
  int exponent;
};

// digits has to be from 1 to 19, which the caller sees to.
std::optional<Significant> significant(Binary value, int digits) {
  if (value.mantissa == 0) return Significant{0, 0};
  // The place of the highest set bit, that is floor(log2 |x|).
  const int lowBit = static_cast<int>(std::bit_width(value.mantissa)) - 1 + value.exponent;
  // floor(lowBit * log10(2)): the exponent, or one below it.
  int exponent = (lowBit * 78913) >> 18;
  const Wide lowest = kPowersOfTen[static_cast<std::size_t>(digits - 1)];
  for (int tries = 0; tries < 3; ++tries) {
    const auto scaled = scaledBy(value, digits - 1 - exponent);
    if (!scaled) return std::nullopt;
    // For 1000 to six digits the first guess is 2; scale 3 gives 1000000, too large, so exponent 3
    // is tried and gives 100000.
    if (scaled->floor >= lowest * 10) {
      ++exponent;
    } else if (scaled->floor < lowest) {
      --exponent;
    } else if (scaled->rounded == lowest * 10) {
      return Significant{static_cast<std::uint64_t>(lowest), exponent + 1};
    } else {
      return Significant{scaled->rounded, exponent};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::to_chars_result> scaledDecimalText(char* first, char* last, double x,
                                                      std::chars_format format, int precision) {
  if (!std::isfinite(x) || precision < 0) return std::nullopt;
  const Binary value = binaryOf(x);
  Digits digits;
  // signbit, not x < 0, so that negative zero keeps its sign.
  if (std::signbit(x)) digits.put('-');
  if (format == std::chars_format::fixed) {
    const auto scaled = scaledBy(value, precision);
    if (!scaled) return std::nullopt;
    digits.putScaled(scaled->rounded, precision);
    return digits.copyTo(first, last);
  }
  const bool general = format == std::chars_format::general;
  // %g takes precision 0 as 1; %e has one digit before the point besides its precision.
  const int count = general ? (precision == 0 ? 1 : precision) : precision + 1;
  if (count > kMostDigits) return std::nullopt;
  const auto rounded = significant(value, count);
  if (!rounded) return std::nullopt;
  // The exponent after rounding decides: 999999.5 at precision 6 rounds to exponent 6 and is
  // written "1e+06".
  if (general && rounded->exponent >= -4 && rounded->exponent < count) {
    digits.putScaled(rounded->value, count - 1 - rounded->exponent);
    digits.dropTrailingZeros();
    return digits.copyTo(first, last);
  }
  digits.putScaled(rounded->value, count - 1);
  if (general) digits.dropTrailingZeros();
  digits.putExponent(rounded->exponent);
  return digits.copyTo(first, last);
}

}  // namespace shukei
