// The statistics of the tally report: the integer scaling gives the characters the general
// conversion of a double gives, on ties, the ends of the range and the figures of many
// answer counts.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "answers/ValueCounts.h"
#include "tally/StatisticText.h"

namespace shukei {
namespace {

std::string scaled(double x) {
  char text[kStatisticChars];
  return std::string(text, putStatisticText(text, x));
}

TEST(StatisticText, KeepsTheUnitsAndTwoCutFractionDigits) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {4, "4"},
      {4.5, "4.5"},
      {7.0 / 3, "2.33"},
      {5.0 / 3, "1.66"},
      {4.004, "4.00"},
      {0, "0"},
      {0.816496580927726, "0.81"},
      {9, "9"},
      {1.5, "1.5"},
      {0.9428090415820634, "0.94"},
      {2.9999999999999996, "3"},   // rounded to 15 digits before it is cut
      {2.99999999999949, "2.99"},  // the 15th digit rounds no further
      {89.99999999999999, "00"},   // 100 has three digits before the point
      {95, "05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(statisticText(c.x), c.text) << c.x;
    EXPECT_EQ(scaled(c.x), c.text) << c.x;
  }
}

// Counts the values compared, and fails on the first few that differ.
struct Comparison {
  long compared = 0;
  long failed = 0;
  void check(double x) {
    ++compared;
    const std::string plain = statisticText(x);
    if (failed < 5 && scaled(x) != plain) {
      ++failed;
      ADD_FAILURE() << std::hexfloat << x << ": " << scaled(x) << " != " << plain;
    }
  }
};

TEST(StatisticText, ScalingGivesTheGeneralConversionsCharacters) {
  Comparison comparison;
  // Every mean and deviation of up to 60 answers of 1 to 5, and many of larger counts.
  std::mt19937_64 random(26);
  for (int n = 1; n <= 3000; ++n) {
    const int tries = n <= 60 ? 200 : 8;
    for (int t = 0; t < tries; ++t) {
      ValueCounts counts{};
      for (int a = 0; a < n; ++a) ++counts[1 + random() % 5];
      comparison.check(mean(counts));
      comparison.check(deviation(counts));
    }
  }
  // Exact halves at the 15th digit: x + 10 an odd multiple of 2^-14.
  for (long odd = 1; odd < 2 * 16384 * 9; odd += 2) comparison.check(std::ldexp(odd, -14));
  // Near the texts' edges: below and above 100, near whole and cut digits, tiny and large.
  for (const double x : {0.0, 1e-300, 1e-13, 4.9999999999999e-14, 5e-14, 89.99999999999994,
                         89.99999999999995, 89.99999999999997, 90.0, 1e6, 1e300}) {
    for (double y = x, n = 0; n < 64; ++n, y = std::nextafter(y, 1e308)) comparison.check(y);
  }
  for (int cut = 0; cut <= 9000; ++cut) {
    const double at = cut / 1000.0;
    comparison.check(at);
    comparison.check(std::nextafter(at, 0.0));
    comparison.check(std::nextafter(at, 100.0));
    comparison.check(at - 5e-14);
    comparison.check(at + 5e-14);
  }
  // Random doubles over the range and beyond.
  std::uniform_real_distribution<double> wide(0, 120);
  for (int t = 0; t < 300000; ++t) comparison.check(wide(random));
  EXPECT_EQ(comparison.failed, 0);
  EXPECT_GT(comparison.compared, 500000);
}

}  // namespace
}  // namespace shukei
