// The digits of an integer scaling, byte for byte those of the C library's printf (musl's
// under the web build, glibc's natively), on ties, powers of ten, the ends of the range and
// millions of random doubles; and the values the tally and the summary write take it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text/ScaledDecimal.h"

namespace shukei {
namespace {

struct Form {
  std::chars_format format;
  int precision;
};

std::string printed(double x, Form form) {
  const char* pattern = form.format == std::chars_format::fixed        ? "%.*f"
                        : form.format == std::chars_format::scientific ? "%.*e"
                                                                       : "%.*g";
  char text[512];
  const int size = std::snprintf(text, sizeof text, pattern, form.precision, x);
  return std::string(text, static_cast<std::size_t>(size));
}

// The scaled digits, or "" where the scaling does not apply.
std::string scaled(double x, Form form) {
  char text[128];
  const auto done = scaledDecimalText(text, text + sizeof text, x, form.format, form.precision);
  if (!done) return "";
  EXPECT_EQ(done->ec, std::errc());
  return std::string(text, done->ptr);
}

// Counts the doubles that took the scaling, and fails on the first that differs.
struct Tally {
  long taken = 0;
  long failed = 0;
  void check(double x, Form form) {
    const std::string fast = scaled(x, form);
    if (fast.empty()) return;
    ++taken;
    if (failed < 5 && fast != printed(x, form)) {
      ++failed;
      ADD_FAILURE() << std::hexfloat << x << " precision " << form.precision << ": " << fast
                    << " != " << printed(x, form);
    }
  }
};

constexpr Form kForms[] = {
    {std::chars_format::general, 15},     // the tally's statistics
    {std::chars_format::scientific, 14},  // the summary's numbers: their exponent
    {std::chars_format::fixed, 2},        // ... their two decimals
    {std::chars_format::fixed, 0},       {std::chars_format::fixed, 1},
    {std::chars_format::fixed, 14},      {std::chars_format::fixed, 19},
    {std::chars_format::fixed, 30},      {std::chars_format::general, 0},
    {std::chars_format::general, 1},     {std::chars_format::general, 6},
    {std::chars_format::general, 17},    {std::chars_format::general, 19},
    {std::chars_format::scientific, 0},  {std::chars_format::scientific, 3},
    {std::chars_format::scientific, 18},
};

TEST(ScaledDecimalTest, EdgeCasesArePrintfs) {
  const double max = std::numeric_limits<double>::max();
  const double cases[] = {
      0.0,
      -0.0,
      0.5,
      1.5,
      2.5,
      -2.5,
      0.125,
      0.375,
      2.675,
      1.005,
      1e-7,
      5e-5,
      0.05,
      0.15,
      0.25,
      0.35,
      9.995,
      9.9949999999999992,
      99.5,
      999.5,
      0.95,
      9.5,
      10.0,
      19.0,
      9.0,
      1.0 / 3,
      2.0 / 3,
      10 + 1.0 / 3,
      10 + 2.0 / 3,
      10 + 1e-14,
      19.999999999999996,
      99.999999999999986,
      9.9999999999999982,
      0.99999999999999989,
      1e15,
      1e15 - 0.5,
      999999999999999.5,
      1e16,
      9007199254740992.0,
      9007199254740993.0,
      1e19,
      1.8e19,
      1e20,
      1e22,
      1e23,
      1e-4,
      0.0001,
      0.00009999999999999999,
      1e-5,
      1e-10,
      1e-20,
      1e-300,
      5e-324,
      2.2250738585072014e-308,
      max,
      -max,
      123456789.125,
      0.1 + 0.2,
      -1.25,
      -0.0049,
      -0.005,
      1e-19,
      12345678901234567890.0,
      4.35,
      4.345,
      1.0000000000000002,
      0.30000000000000004,
  };
  Tally tally;
  for (const double x : cases) {
    for (const Form form : kForms) tally.check(x, form);
  }
  EXPECT_GT(tally.taken, 500);
}

TEST(ScaledDecimalTest, NotFiniteIsLeftToPrintf) {
  for (const double x :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    for (const Form form : kForms) EXPECT_EQ(scaled(x, form), "") << x;
  }
}

// Every tie of the tally's last digit (x + 10 in [10, 20) rounds at 2^-14), and of the
// summary's, with their neighbours: the doubles of 15 fractional bits and the next ones.
TEST(ScaledDecimalTest, TiesAndNeighboursArePrintfs) {
  Tally tally;
  constexpr int kSteps = 10 << 15;
  for (int n = 1; n <= kSteps; ++n) {
    const double x = std::ldexp(n, -15);
    for (const double y : {x, std::nextafter(x, -1.0), std::nextafter(x, 100.0)}) {
      tally.check(y + 10, kForms[0]);
      tally.check(y, kForms[1]);
      tally.check(y, kForms[2]);
    }
  }
  EXPECT_EQ(tally.taken, 3L * 3 * kSteps);
}

TEST(ScaledDecimalTest, RandomDoublesArePrintfs) {
  std::mt19937_64 random(26);
  std::uniform_real_distribution<double> statistic(10, 20);
  std::uniform_int_distribution<int> decade(-12, 22);
  std::uniform_int_distribution<std::size_t> form(0, std::size(kForms) - 1);
  Tally tally;
  for (int n = 0; n < 1000000; ++n) {
    tally.check(statistic(random), kForms[0]);
    const std::uint64_t bits = random();
    double anywhere = 0;
    std::memcpy(&anywhere, &bits, sizeof anywhere);
    tally.check(anywhere, kForms[form(random)]);
    const double near =
        std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, decade(random));
    tally.check(n % 2 == 0 ? near : -near, kForms[form(random)]);
  }
  EXPECT_GT(tally.taken, 1500000);
}

// The tally's means and deviations (0 to 9, shifted by 10) and the summary's shares and
// averages never reach printf.
TEST(ScaledDecimalTest, TheReportsNumbersAreScaled) {
  for (const double x : {0.0, 1.0 / 3, 4.25, 8.999999999999, 9.0}) {
    EXPECT_NE(scaled(x + 10, kForms[0]), "") << x;
    EXPECT_NE(scaled(x, kForms[1]), "") << x;
    EXPECT_NE(scaled(x, kForms[2]), "") << x;
    EXPECT_NE(scaled(x * 100, kForms[2]), "") << x;
  }
}

}  // namespace
}  // namespace shukei
