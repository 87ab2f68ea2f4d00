#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "answers/AnswerCounter.h"
#include "support/AnswerLines.h"

namespace shukei {
namespace {

// Lines read whole (most through the layout kernel, in batches flushed many times over) and
// lines read in pieces (through the rule loop) give the same rules and the same statistics as
// the rule read one character at a time, the answers before a broken rule counted too.
TEST(AnswerCounter, CountsAsTheRuleWholeAndInPieces) {
  std::mt19937 random(20261220);
  for (const std::string& text : test::layoutPatterns()) {
    SCOPED_TRACE(text);
    const std::optional<Pattern> pattern = readPattern(text);
    ASSERT_TRUE(pattern);
    PositionCounts whole, pieces, expected;
    auto wholeCounter = std::make_unique<AnswerCounter>(*pattern, whole);
    auto piecesCounter = std::make_unique<AnswerCounter>(*pattern, pieces);
    for (int round = 0; round < 2000; ++round) {
      const std::string line = test::sampleAnswerLine(text, *pattern, round % 3 == 1, random);
      std::vector<int> answers;
      const std::optional<Rule> rule = test::referenceRule(line, *pattern, answers);
      for (std::size_t p = 1; p <= answers.size(); ++p) {
        expected.count(static_cast<int>(p), static_cast<std::uint8_t>(answers[p - 1]));
      }
      const std::optional<Stop> wholeStop = wholeCounter->readLine(line);
      ASSERT_EQ(rule, wholeStop ? std::optional<Rule>(wholeStop->rule) : std::nullopt)
          << "line " << line;
      std::optional<Stop> inPieces;
      std::string_view rest = line;
      do {
        const std::size_t cut = std::min<std::size_t>(rest.size(), random() % 5);
        inPieces = piecesCounter->readPiece(rest.substr(0, cut), cut == rest.size());
        rest.remove_prefix(cut);
      } while (!inPieces && !rest.empty());
      ASSERT_EQ(rule, inPieces ? std::optional<Rule>(inPieces->rule) : std::nullopt)
          << "line " << line;
    }
    wholeCounter->flush();
    piecesCounter->flush();
    for (int p = 1; p <= pattern->count; ++p) {
      for (std::size_t v = 1; v <= 9; ++v) {
        ASSERT_EQ(expected.at(p)[v], whole.at(p)[v]) << p << ", " << v;
        ASSERT_EQ(expected.at(p)[v], pieces.at(p)[v]) << p << ", " << v;
      }
    }
  }
}

// The same answer in every line, around what one batch of 8-bit counters holds: every line
// counted, line by line and in runs, in each layout of the pattern.
TEST(AnswerCounter, CountsEveryLineOfFullBatches) {
  const std::string pattern = "9999-9999-9999-9999-9999";
  const std::optional<Pattern> read = readPattern(pattern);
  ASSERT_TRUE(read);
  for (const std::string& line : {pattern, std::string(20, '9')}) {
    for (const std::int64_t lines : {254, 255, 256, 510, 511, 766}) {
      SCOPED_TRACE(line + " x " + std::to_string(lines));
      PositionCounts oneByOne, inRuns;
      auto counter = std::make_unique<AnswerCounter>(*read, oneByOne);
      std::string text;
      for (std::int64_t n = 0; n < lines; ++n) {
        ASSERT_EQ(std::nullopt, counter->readLine(line));
        text += line + "\r\n";
      }
      counter->flush();
      auto runs = std::make_unique<AnswerCounter>(*read, inRuns);
      std::size_t taken = 0;
      for (std::size_t at = 0; at < text.size();) {
        const TakenRun run = runs->takeLines(std::string_view(text).substr(at));
        ASSERT_GT(run.lines, 0U);
        taken += run.lines;
        at += run.bytes;
      }
      runs->flush();
      EXPECT_EQ(static_cast<std::size_t>(lines), taken);
      for (int p = 1; p <= read->count; ++p) {
        ASSERT_EQ(lines, oneByOne.at(p)[9]) << "position " << p;
        ASSERT_EQ(lines, inRuns.at(p)[9]) << "position " << p;
      }
    }
  }
}

}  // namespace
}  // namespace shukei
