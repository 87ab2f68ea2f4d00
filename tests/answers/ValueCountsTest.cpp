// The figures of a position's value counts: how many answered, the mean, the population
// deviation and the median, at the edges where a count or a value could be taken one off
// (the middle answer at the last of its value, an even count, the values 1 and 9).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "answers/ValueCounts.h"

namespace shukei {
namespace {

struct Case {
  const char* name;
  ValueCounts counts;  // no answer, then the values 1 to 9
  std::int64_t answered;
  double mean;  // the three, where anyone answered
  double sd;
  double median;
};

const Case kCases[] = {
    {"one answer of 1", {0, 1}, 1, 1, 0, 1},
    {"one answer of 9", {2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1, 9, 0, 9},
    {"2 and 4: the median between them", {3, 0, 1, 0, 1}, 2, 3, 1, 3},
    {"8 and 9", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 2, 8.5, 0.5, 8.5},
    {"1, 2 and 9: an odd count", {0, 1, 1, 0, 0, 0, 0, 0, 0, 1}, 3, 4, std::sqrt(38.0 / 3), 2},
    {"the middle two at the last 1 and the first 3", {0, 2, 0, 2}, 4, 2, 1, 2},
    {"the middle one the last 1", {0, 3, 0, 2}, 5, 1.8, std::sqrt(0.96), 1},
    {"the middle one the first 3", {0, 2, 0, 3}, 5, 2.2, std::sqrt(0.96), 3},
    {"five answers of 5", {0, 0, 0, 0, 0, 5}, 5, 5, 0, 5},
    {"every value once", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 5, std::sqrt(60.0 / 9), 5},
};

TEST(ValueCounts, FiguresAtTheEdgesOfTheirCounts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Figures figures = figuresOf(c.counts);
    EXPECT_EQ(figures.noAnswer, c.counts[0]);
    EXPECT_EQ(figures.answered, c.answered);
    EXPECT_EQ(answered(c.counts), c.answered);
    ASSERT_TRUE(figures.mean && figures.sd && figures.median);
    EXPECT_DOUBLE_EQ(*figures.mean, c.mean);
    EXPECT_NEAR(*figures.sd, c.sd, 1e-12);
    EXPECT_DOUBLE_EQ(*figures.median, c.median);
  }
}

TEST(ValueCounts, NobodyAnsweredHasNoFigures) {
  const Figures figures = figuresOf(ValueCounts{4});
  EXPECT_EQ(figures.noAnswer, 4);
  EXPECT_EQ(figures.answered, 0);
  EXPECT_FALSE(figures.mean || figures.sd || figures.median);
}

}  // namespace
}  // namespace shukei
