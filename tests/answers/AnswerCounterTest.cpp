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

}  // namespace
}  // namespace shukei
