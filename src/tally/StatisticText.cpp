#include "tally/StatisticText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "answers/ValueCounts.h"
#include "text/DecimalText.h"

namespace shukei {
namespace {

// x + 10 below 100 has two digits before the point, so its 15 significant digits are the
// integer nearest to (x + 10) * 10^13.
constexpr int kFractionDigits = kSignificantDigits - 2;
constexpr std::uint64_t kFiveToThe13 = 1220703125;  // 10^13 = 5^13 * 2^13
constexpr std::uint64_t kTenToThe11 = 100000000000;
constexpr std::uint64_t kTenToThe12 = kTenToThe11 * 10;
constexpr std::uint64_t kTenToThe13 = kTenToThe12 * 10;
static_assert(kFractionDigits == 13, "the scaling below is by 10^13");

// (x + 10) * 10^13 rounded half to even from its exact binary value, as the conversion of a
// double rounds; nothing where x + 10 is not within [10, 100).
bool scaledStatistic(double y, std::uint64_t& scaled) {
  if (!(y >= 10 && y < 100)) return false;
  std::uint64_t bits = 0;  // no std::bit_cast in libc++ 14
  std::memcpy(&bits, &y, sizeof bits);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;  // y = mantissa * 2^exponent
  // y * 10^13 = mantissa * 5^13 / 2^shift, shift 33 to 36 in this range. The product has up to
  // 84 bits: it is taken in two 64-bit halves, so that no 128-bit arithmetic is needed.
  const int shift = -(exponent + kFractionDigits);
  const std::uint64_t high = (mantissa >> 32) * kFiveToThe13;  // below 2^52
  const std::uint64_t low = (mantissa & 0xFFFFFFFF) * kFiveToThe13;
  const std::uint64_t top = high + (low >> 32);  // the product is top * 2^32 + low's 32 bits
  const int topShift = shift - 32;
  const std::uint64_t floor = top >> topShift;
  const std::uint64_t rest =
      ((top & ((std::uint64_t{1} << topShift) - 1)) << 32) | (low & 0xFFFFFFFF);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  scaled = floor + ((rest > half || (rest == half && (floor & 1) != 0)) ? 1 : 0);
  return scaled < 100 * kTenToThe13;  // 100 and above has three digits before the point
}

}  // namespace

std::string statisticText(double x) {
  char digits[32];
  const auto result = decimalText(digits, digits + sizeof digits, x + 10,
                                  std::chars_format::general, kSignificantDigits);
  const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  return std::string(text.substr(1, kStatisticChars));
}

char* putStatisticText(char* out, double x) {
  std::uint64_t scaled = 0;
  if (!scaledStatistic(x + 10, scaled)) {
    const std::string text = statisticText(x);
    return std::copy(text.begin(), text.end(), out);
  }
  // The units digit, then the first two fraction digits where any digit is not zero from
  // there on: trailing zeros and a point with nothing after it are not written.
  const std::uint64_t fraction = scaled % kTenToThe13;
  *out++ = static_cast<char>('0' + scaled / kTenToThe13 % 10);
  if (fraction == 0) return out;
  *out++ = '.';
  *out++ = static_cast<char>('0' + fraction / kTenToThe12);
  if (fraction % kTenToThe12 == 0) return out;
  *out++ = static_cast<char>('0' + fraction / kTenToThe11 % 10);
  return out;
}

}  // namespace shukei
