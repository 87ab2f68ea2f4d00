#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "answers/Rules.h"
#include "answers/Text.h"

namespace shukei {
namespace {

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
  } cases[] = {
      {"class", "c=1-A", 1, "1-A"},
      {"upper-case prefix", "C=1-A", 1, "1-A"},
      {"empty value", "C=", 1, ""},
      {"full-width equals sign", "c＝1-A", 1, std::nullopt},
      {"prefix of another line", "t=1-A", 1, std::nullopt},
      {"too short", "c", 1, std::nullopt},
      {"blank line", "", 1, std::nullopt},
      {"title", "T=調査", 2, "調査"},
      {"teacher", "n=佐藤", 3, "佐藤"},
      {"teacher line as title", "n=佐藤", 2, std::nullopt},
      {"pattern", "x=555-5", 4, "555-5"},
      {"space before equals", "x =5", 4, std::nullopt},
      {"120 characters", "x=" + longValue, 4, longValue.substr(0, 99)},
  };
  for (const auto& c : cases) {
    const auto value = testHeader(c.line, c.lineNumber);
    EXPECT_EQ(c.value, value ? std::optional<std::string>(*value) : std::nullopt) << c.name;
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
    const char* pattern;
    std::optional<std::vector<int>> maxima;
  } cases[] = {
      {"555-555-555-555-5555", std::vector<int>(16, 5)},
      {"", std::vector<int>{}},
      {" - . ", std::vector<int>{}},
      {"2.9 3-4", std::vector<int>{2, 9, 3, 4}},
      {"55-5", std::vector<int>{5, 5, 5}},
      {"5-5-1", std::nullopt},
      {"505", std::nullopt},
      {"5a", std::nullopt},
      {"5５", std::nullopt},
      {"5　5", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto pattern = readPattern(c.pattern);
    std::optional<std::vector<int>> maxima;
    if (pattern)
      maxima.emplace(pattern->maxima.begin() + 1, pattern->maxima.begin() + 1 + pattern->count);
    EXPECT_EQ(c.maxima, maxima) << c.pattern;
  }
}

TEST(Rules, AnswerLineReading) {
  struct Case {
    const char* pattern;
    const char* line;
    std::optional<Rule> rule;
    std::vector<int> answers;  // the positions filled; the next one stays as it was
  } cases[] = {
      {"55-5", "12-3", std::nullopt, {1, 2, 3}},
      {"55-5", "123", std::nullopt, {1, 2, 3}},
      {"55-5", "1 2 3", std::nullopt, {1, 2, 3}},
      {"55-5", "1.2.3", std::nullopt, {1, 2, 3}},
      {"55-5", "0-0-0", std::nullopt, {0, 0, 0}},
      {"55-5", "505", std::nullopt, {5, 0, 5}},
      {"55-5", "12", Rule::TooShort, {1, 2}},
      {"55-5", "", Rule::TooShort, {}},
      {"55-5", "1234", Rule::TooLong, {1, 2, 3}},
      {"55-5", "126", Rule::Unexpected, {1, 2}},
      {"55-5", "1a3", Rule::Unexpected, {1}},
      {"55-5", "1２3", Rule::Unexpected, {1}},
      {"55-5", "1　23", Rule::Unexpected, {1}},
      {"55-5", "12345", Rule::TooLong, {1, 2, 3}},
      {"55-5", "1a", Rule::Unexpected, {1}},
      {"29", "29", std::nullopt, {2, 9}},
      {"29", "31", Rule::Unexpected, {}},
      {"999-999", "000-000", std::nullopt, {0, 0, 0, 0, 0, 0}},
      {"", "", std::nullopt, {}},
      {"", " - ", std::nullopt, {}},
      {"", "1", Rule::TooLong, {}},
  };
  for (const auto& c : cases) {
    const auto pattern = readPattern(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    Answers answers{};
    answers.fill(77);
    const auto rule = readAnswerLine(c.line, *pattern, answers);
    EXPECT_EQ(c.rule, rule) << c.pattern << " / " << c.line;
    std::vector<int> read;
    for (std::size_t p = 1; p <= c.answers.size(); ++p) read.push_back(answers[p]);
    EXPECT_EQ(c.answers, read) << c.pattern << " / " << c.line;
    EXPECT_EQ(77, answers[c.answers.size() + 1]) << c.pattern << " / " << c.line;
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

// The rule of an answer line, spelled out one character at a time: what the fast path for
// lines typed in their pattern's layout must agree with.
std::optional<Rule> referenceRule(std::string_view line, const Pattern& pattern,
                                  std::vector<int>& answers) {
  int p = 0;
  for (const char c : line) {
    if (c == ' ' || c == '-' || c == '.') continue;
    if (++p > pattern.count) return Rule::TooLong;
    if (c < '0' || c > '9' || c - '0' > pattern.maxima[static_cast<std::size_t>(p)]) {
      return Rule::Unexpected;
    }
    answers.push_back(c - '0');
  }
  if (p < pattern.count) return Rule::TooShort;
  return std::nullopt;
}

TEST(Rules, AnswerLinesInThePatternsLayoutReadAsAnyOther) {
  // Patterns around the 16-byte blocks and the 64-byte end of the fast path.
  const std::string patterns[] = {
      "5",
      "55-5",
      "5555-5555-5555-5555-5555",
      "9999999999999999",
      "99999999999999992",
      "2345-6789 2345.6789-2345-6789 2345",
      std::string(63, '5') + "-",
      std::string(64, '9'),
      std::string(65, '3'),
      "5-" + std::string(62, '4'),
  };
  const std::string oddBytes = "0123456789 -.a/\t\x80\xE3\xFF";
  std::mt19937 random(20261218);
  for (const std::string& text : patterns) {
    SCOPED_TRACE(text);
    const std::optional<Pattern> pattern = readPattern(text);
    ASSERT_TRUE(pattern);
    for (int round = 0; round < 3000; ++round) {
      // A valid line, as the pattern is typed or in digits only, then a few changes.
      std::string line;
      const bool digitsOnly = round % 2 == 1;
      int p = 0;
      for (const char c : text) {
        if (isSeparator(c)) {
          if (!digitsOnly) line += c;
          continue;
        }
        line += static_cast<char>('0' +
                                  random() % (pattern->maxima[static_cast<std::size_t>(++p)] + 1));
      }
      for (int change = static_cast<int>(random() % 3); change > 0 && !line.empty(); --change) {
        const std::size_t at = random() % line.size();
        const char odd = oddBytes[random() % oddBytes.size()];
        switch (random() % 3) {
          case 0:
            line[at] = odd;
            break;
          case 1:
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), odd);
            break;
          default:
            line.erase(at, 1);
            break;
        }
      }
      std::vector<int> expected;
      const std::optional<Rule> expectedRule = referenceRule(line, *pattern, expected);
      std::vector<int> read;
      const std::optional<Rule> rule = readAnswerLine(
          line, *pattern, [&read](int, std::uint8_t answer) { read.push_back(answer); });
      ASSERT_EQ(rule, expectedRule) << "line " << line;
      ASSERT_EQ(read, expected) << "line " << line;
    }
  }
}

}  // namespace
}  // namespace shukei
