#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "answers/LayoutKernel.h"
#include "answers/Rules.h"
#include "support/AnswerLines.h"

namespace shukei {
namespace {

// Value counts per position (1 to 99) and value (1 to 9).
using Counts = std::array<std::array<long, 10>, kMaxPositions + 1>;

void addBatch(LayoutBatch& batch, const LineLayout& layout, int positions, Counts& counts) {
  flushBatch(batch, layout, positions, [&counts](int p, std::uint8_t v, std::uint8_t n) {
    counts[static_cast<std::size_t>(p)][v] += n;
  });
}

// The vector kernel and its plain twin take the same lines, put the same bytes into their
// batches, count them alike, and count what the rule loop counts; a line they take is valid.
TEST(LayoutKernel, VectorAndPlainKernelsAgreeWithTheRule) {
  std::mt19937 random(20261219);
  for (const std::string& text : test::layoutPatterns()) {
    SCOPED_TRACE(text);
    const std::optional<Pattern> pattern = readPattern(text);
    ASSERT_TRUE(pattern);
    for (const LineLayout& layout : pattern->layouts) {
      auto vector = std::make_unique<LayoutBatch>(), plain = std::make_unique<LayoutBatch>();
      Counts fromVector{}, fromPlain{}, expected{};
      int taken = 0;
      for (int round = 0; round < 3000; ++round) {
        const std::string line = test::sampleAnswerLine(text, *pattern, round % 2 == 1, random);
        const bool byVector = fitLayoutVector(line, layout, vector.get());
        ASSERT_EQ(byVector, fitLayoutScalar(line, layout, plain.get())) << "line " << line;
        ASSERT_EQ(byVector, fitLayoutVector(line, layout, nullptr)) << "line " << line;
        if (!byVector) continue;
        ++taken;
        std::vector<int> answers;
        ASSERT_EQ(std::nullopt, test::referenceRule(line, *pattern, answers)) << "line " << line;
        for (std::size_t p = 1; p <= answers.size(); ++p) {
          if (answers[p - 1] != 0) ++expected[p][static_cast<std::size_t>(answers[p - 1])];
        }
        ASSERT_EQ(vector->lines[vector->count - 1], plain->lines[plain->count - 1]);
        if (vector->count == LayoutBatch::kMostLines) {
          EXPECT_EQ(countBatchVector(*vector, layout), countBatchScalar(*plain, layout));
          addBatch(*vector, layout, pattern->count, fromVector);
          addBatch(*plain, layout, pattern->count, fromPlain);
        }
      }
      EXPECT_EQ(countBatchVector(*vector, layout), countBatchScalar(*plain, layout));
      addBatch(*vector, layout, pattern->count, fromVector);
      addBatch(*plain, layout, pattern->count, fromPlain);
      EXPECT_EQ(expected, fromVector);
      EXPECT_EQ(expected, fromPlain);
      // A pattern longer than a layout holds has no layout, and nothing fits it.
      EXPECT_EQ(layout.length != 0, taken > 0);
    }
  }
}

// 255 lines of nines in every lane: each 8-bit counter ends exactly full.
TEST(LayoutKernel, AFullBatchFillsItsCountersExactly) {
  const std::optional<Pattern> pattern = readPattern("9999-9999-9999-9999-9999");
  ASSERT_TRUE(pattern);
  auto batch = std::make_unique<LayoutBatch>();
  while (batch->count < LayoutBatch::kMostLines) {
    ASSERT_TRUE(fitLayout("9999-9999-9999-9999-9999", pattern->layouts[0], batch.get()));
  }
  Counts counts{};
  addBatch(*batch, pattern->layouts[0], pattern->count, counts);
  for (int p = 1; p <= 20; ++p) EXPECT_EQ(255, counts[static_cast<std::size_t>(p)][9]) << p;
  EXPECT_EQ(0u, batch->count);
}

}  // namespace
}  // namespace shukei
