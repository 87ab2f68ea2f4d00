#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "answers/AnswerCounter.h"
#include "answers/Rules.h"
#include "answers/ValueCounts.h"
#include "support/AnswerLines.h"
#include "text/Text.h"

namespace shukei {
namespace {

// The answers 1 to 9 counted at positions 1 to `positions`; the no-answers are left out, as
// the layout kernel leaves them to the end of the file.
std::vector<ValueCounts> answersCounted(const PositionCounts& counts, int positions) {
  std::vector<ValueCounts> answers;
  for (int p = 1; p <= positions; ++p) {
    ValueCounts at = counts.at(p);
    at[0] = 0;
    answers.push_back(at);
  }
  return answers;
}

// The same of a line's answers at positions 1 on.
std::vector<ValueCounts> answersCounted(const std::vector<int>& answers, int positions) {
  PositionCounts counts;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    counts.count(static_cast<int>(k) + 1, static_cast<std::uint8_t>(answers[k]));
  }
  return answersCounted(counts, positions);
}

// One whole answer line through the counter, as the checking handler hands it over: the
// rule it broke and what it counted.
struct Counted {
  std::optional<Stop> stop;
  std::vector<ValueCounts> answers;
};

Counted countLine(std::string_view line, const Pattern& pattern) {
  PositionCounts counts;
  AnswerCounter counter(pattern, counts);
  Counted counted{counter.readLine(line), {}};
  counter.flush();
  counted.answers = answersCounted(counts, pattern.count);
  return counted;
}

TEST(Rules, NameTestTakesTheLowerCasedName) {
  struct Case {
    const char* name;
    bool answerFile;
  } cases[] = {
      {"B2.TXT", true}, {"a.txt", true},   {"s1.txt.bak", true}, {"m.txtx", true},
      {"e", false},     {"xa.txt", false}, {"a.csv", false},     {"xclasses.txt", false},
      {"", false},      {"f.txt", false},  {".a.txt", false},    {"d.tx", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.answerFile, isAnswerFileName(lowerAscii(c.name))) << c.name;
  EXPECT_EQ("b2.txt", lowerAscii("B2.TXT"));
  EXPECT_EQ("a\x83\x41\x83\x5A.txt",
            lowerAscii("A\x83\x41\x83\x5A.TXT"));  // code page 932, letters as second bytes
  EXPECT_EQ("aアz.txt", lowerAscii("AアZ.TXT"));
}

TEST(Rules, EndMarkerIsAnyLineThatBeginsWithSlash) {
  for (const char* line : {"/end", "/", "/xyz"}) EXPECT_TRUE(isEndMarker(line)) << line;
  for (const char* line : {"", " /end", "end",
                           "\xEF\xBC\x8F"
                           "end"})
    EXPECT_FALSE(isEndMarker(line)) << line;
}

TEST(Rules, HeaderTest) {
  const std::string longValue(118, '5');
  struct Case {
    const char* name;
    std::string line;
    int lineNumber;
    std::optional<std::string> value;
    std::size_t stoppedAt;  // where the prefix broke, when it did
  } cases[] = {
      {"class", "c=1-A", 1, "1-A", 0},
      {"upper-case prefix", "C=1-A", 1, "1-A", 0},
      {"empty value", "C=", 1, "", 0},
      {"full-width equals sign", "c＝1-A", 1, std::nullopt, 1},
      {"prefix of another line", "t=1-A", 1, std::nullopt, 0},
      {"too short", "c", 1, std::nullopt, 1},
      {"blank line", "", 1, std::nullopt, 0},
      {"title", "T=調査", 2, "調査", 0},
      {"teacher", "n=佐藤", 3, "佐藤", 0},
      {"teacher line as title", "n=佐藤", 2, std::nullopt, 0},
      {"pattern", "x=555-5", 4, "555-5", 0},
      {"space before equals", "x =5", 4, std::nullopt, 1},
      {"120 characters", "x=" + longValue, 4, longValue.substr(0, 99), 0},
  };
  for (const auto& c : cases) {
    Stop stop{Rule::NoEndMarker};
    const auto value = testHeader(c.line, c.lineNumber, &stop);
    EXPECT_EQ(c.value, value ? std::optional<std::string>(*value) : std::nullopt) << c.name;
    if (value) continue;
    EXPECT_EQ(headerRule(c.lineNumber), stop.rule) << c.name;
    EXPECT_EQ(c.stoppedAt, stop.at) << c.name;
  }
  std::string japanese;
  for (int i = 0; i < 120; ++i) japanese += "日";
  EXPECT_EQ(99u, countCharacters(*testHeader("t=" + japanese, 2)));
}

TEST(Rules, HeaderRulesInLineOrder) {
  EXPECT_EQ(Rule::NoClass, headerRule(1));
  EXPECT_EQ(Rule::NoTitle, headerRule(2));
  EXPECT_EQ(Rule::NoTeacher, headerRule(3));
  EXPECT_EQ(Rule::NoPattern, headerRule(4));
}

TEST(Rules, PatternReading) {
  struct Case {
    std::string pattern;
    std::optional<std::vector<int>> maxima;
    std::size_t stoppedAt = 0;  // the byte and position of the broken rule, when one broke
    int position = 0;
  } cases[] = {
      {"555-555-555-555-5555", std::vector<int>(16, 5)},
      {"", std::vector<int>{}},
      {" - . ", std::vector<int>{}},
      {"2.9 3-4", std::vector<int>{2, 9, 3, 4}},
      {"55-5", std::vector<int>{5, 5, 5}},
      {std::string(99, '9'), std::vector<int>(99, 9)},
      {"5-5-1", std::nullopt, 4, 3},
      {"505", std::nullopt, 1, 2},
      {"5a", std::nullopt, 1, 2},
      {"5５", std::nullopt, 1, 2},
      {"5　5", std::nullopt, 1, 2},
      {"-" + std::string(100, '9'), std::nullopt, 100, 100},
  };
  for (const auto& c : cases) {
    Stop stop{Rule::NoEndMarker};
    const auto pattern = readPattern(c.pattern, &stop);
    std::optional<std::vector<int>> maxima;
    if (pattern)
      maxima.emplace(pattern->maxima.begin() + 1, pattern->maxima.begin() + 1 + pattern->count);
    EXPECT_EQ(c.maxima, maxima) << c.pattern;
    if (pattern) continue;
    EXPECT_EQ(Rule::BadPattern, stop.rule) << c.pattern;
    EXPECT_EQ(c.stoppedAt, stop.at) << c.pattern;
    EXPECT_EQ(c.position, stop.position) << c.pattern;
  }
}

TEST(Rules, AnswerLineReading) {
  struct Case {
    const char* pattern;
    const char* line;
    std::optional<Rule> rule;
    std::vector<int> answers;   // the positions handed over before the line ended or broke
    std::size_t stoppedAt = 0;  // the byte and position of the broken rule, when one broke
    int position = 0;
  } cases[] = {
      {"55-5", "12-3", std::nullopt, {1, 2, 3}},
      {"55-5", "123", std::nullopt, {1, 2, 3}},
      {"55-5", "1 2 3", std::nullopt, {1, 2, 3}},
      {"55-5", "1.2.3", std::nullopt, {1, 2, 3}},
      {"55-5", "0-0-0", std::nullopt, {0, 0, 0}},
      {"55-5", "505", std::nullopt, {5, 0, 5}},
      {"55-5", "12", Rule::TooShort, {1, 2}, 2, 3},
      {"55-5", "1-2-", Rule::TooShort, {1, 2}, 4, 3},
      {"55-5", "", Rule::TooShort, {}, 0, 1},
      {"55-5", "1234", Rule::TooLong, {1, 2, 3}, 3, 4},
      {"55-5", "126", Rule::Unexpected, {1, 2}, 2, 3},
      {"55-5", "1a3", Rule::Unexpected, {1}, 1, 2},
      {"55-5", "1２3", Rule::Unexpected, {1}, 1, 2},
      {"55-5", "1　23", Rule::Unexpected, {1}, 1, 2},
      {"55-5", "12345", Rule::TooLong, {1, 2, 3}, 3, 4},
      {"55-5", "1a", Rule::Unexpected, {1}, 1, 2},
      {"29", "29", std::nullopt, {2, 9}},
      {"29", "31", Rule::Unexpected, {}, 0, 1},
      {"999-999", "000-000", std::nullopt, {0, 0, 0, 0, 0, 0}},
      {"", "", std::nullopt, {}},
      {"", " - ", std::nullopt, {}},
      {"", "1", Rule::TooLong, {}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.line);
    const auto pattern = readPattern(c.pattern);
    ASSERT_TRUE(pattern);
    // By the rule, the line as one piece: each position handed over in turn.
    std::vector<int> read;
    int expectedPosition = 1;
    int position = 0;
    std::optional<Stop> stop =
        readAnswerPiece(c.line, *pattern, position, [&](int p, std::uint8_t answer) {
          EXPECT_EQ(expectedPosition++, p);
          read.push_back(answer);
        });
    if (!stop) stop = endAnswerLine(position, *pattern, std::string_view(c.line).size());
    EXPECT_EQ(c.rule, stop ? std::optional<Rule>(stop->rule) : std::nullopt);
    EXPECT_EQ(c.answers, read);
    // Through the counter, which takes the layout kernel for a line typed in the pattern's
    // layout: the same rule at the same place, the same answers.
    const Counted counted = countLine(c.line, *pattern);
    EXPECT_EQ(c.rule, counted.stop ? std::optional<Rule>(counted.stop->rule) : std::nullopt);
    EXPECT_EQ(answersCounted(c.answers, pattern->count), counted.answers);
    if (!stop || !counted.stop) continue;
    EXPECT_EQ(c.stoppedAt, stop->at);
    EXPECT_EQ(c.position, stop->position);
    EXPECT_EQ(c.stoppedAt, counted.stop->at);
    EXPECT_EQ(c.position, counted.stop->position);
  }
}

TEST(Rules, MessagesWithLineNumbers) {
  EXPECT_EQ("文字数が多すぎます。  j=7", ruleMessage(Rule::TooLong, 7));
  EXPECT_EQ("文字数が不足です。  j=12", ruleMessage(Rule::TooShort, 12));
  EXPECT_EQ("\"/end\" が 見つかりません", ruleMessage(Rule::NoEndMarker, 3));
  EXPECT_EQ("4行目に \"x=\" が 見つかりません", ruleMessage(Rule::NoPattern, 4));
}

}  // namespace
}  // namespace shukei

namespace shukei {
namespace {

// The fast path (the layout kernel, compared with its twin in LayoutKernelTest): a line
// the counter reads through it gives what the plain rule gives.
TEST(Rules, AnswerLinesInThePatternsLayoutReadAsAnyOther) {
  std::mt19937 random(20261218);
  for (const std::string& text : test::layoutPatterns()) {
    SCOPED_TRACE(text);
    const std::optional<Pattern> pattern = readPattern(text);
    ASSERT_TRUE(pattern);
    for (int round = 0; round < 3000; ++round) {
      const std::string line = test::sampleAnswerLine(text, *pattern, round % 2 == 1, random);
      std::vector<int> expected;
      const std::optional<Rule> expectedRule = test::referenceRule(line, *pattern, expected);
      const Counted counted = countLine(line, *pattern);
      ASSERT_EQ(counted.stop ? std::optional<Rule>(counted.stop->rule) : std::nullopt, expectedRule)
          << "line " << line;
      ASSERT_EQ(counted.answers, answersCounted(expected, pattern->count)) << "line " << line;
    }
  }
}

}  // namespace
}  // namespace shukei
