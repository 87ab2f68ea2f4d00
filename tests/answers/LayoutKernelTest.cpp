#include <gtest/gtest.h>

#include <algorithm>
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

// Runs of lines taken at once: the vector kernel and its plain twin take the same lines with
// the same line ends, stop at the same line, and put the same bytes into their batches,
// whatever follows a line (a line end of each kind, a space, the end of the text).
TEST(LayoutKernel, VectorAndPlainKernelsTakeTheSameRuns) {
  std::mt19937 random(20261220);
  const char* const ends[] = {"\r\n", "\n", "\r", " \n", "", "\n\n"};
  for (const std::string& text : test::layoutPatterns()) {
    SCOPED_TRACE(text);
    const std::optional<Pattern> pattern = readPattern(text);
    ASSERT_TRUE(pattern);
    for (const LineLayout& layout : pattern->layouts) {
      std::string lines;
      for (int round = 0; round < 2000; ++round) {
        lines += test::sampleAnswerLine(text, *pattern, round % 3 == 1, random);
        lines += ends[random() % 40 < 34 ? random() % 3 : 3 + random() % 3];
      }
      auto vector = std::make_unique<LayoutBatch>(), plain = std::make_unique<LayoutBatch>();
      std::size_t at = 0, runs = 0;
      while (at < lines.size()) {
        const std::string_view rest = std::string_view(lines).substr(at);
        const TakenRun byVector = takeLayoutLinesVector(rest, layout, *vector);
        const TakenRun byPlain = takeLayoutLinesScalar(rest, layout, *plain);
        ASSERT_EQ(byVector.lines, byPlain.lines) << "at byte " << at;
        ASSERT_EQ(byVector.bytes, byPlain.bytes) << "at byte " << at;
        ASSERT_EQ(vector->count, plain->count);
        for (std::size_t n = 0; n < vector->count; ++n) {
          ASSERT_EQ(vector->lines[n], plain->lines[n]) << "at byte " << at << ", row " << n;
        }
        runs += byVector.lines > 0 ? 1 : 0;
        vector->count = plain->count = 0;
        // Past the line that stopped the run, or the run itself.
        at += byVector.bytes > 0 ? byVector.bytes : std::max<std::size_t>(1, rest.find('\n') + 1);
      }
      EXPECT_EQ(layout.length != 0, runs > 0);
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
