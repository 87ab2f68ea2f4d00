// The diagnostic line of a fault: which words tell what is wrong, at the edges of what they
// tell apart (the half-width digits "0" and "9", the full-width ones "０" and "９" and the
// characters beside them), with each placeholder filled in.

#include <gtest/gtest.h>

#include <string>

#include "answers/Diagnostic.h"

namespace shukei {
namespace {

// Builds the fault that a reader would report. The maximum may be left out because only the
// Unexpected cases below print one; position 0 goes with faults that belong to no answer, such as
// a missing prefix or end marker.
Fault faultOf(Rule rule, long line, long column, int position, std::string character,
              int maximum = 0) {
  // The values go in by order, not by name: line and column are both long, so swapping them would
  // still compile and only the "line:column:" start of the expected texts would show it.
  return Fault{rule, line, column, position, std::move(character), maximum};
}

// Each case compares the whole line, so the numbers worked out from the fault are checked along
// with the words. TooLong at position 4 must say that there are 3 questions and that "4" is the
// 4th answer. With a maximum of 8, "9" is told as above it, while ":" is told as no digit, with
// the range "0" to "8". An empty character at a prefix means the line ended before it.
TEST(Diagnostic, TellsWhatIsWrongAtTheEdgesOfEachKindOfCharacter) {
  const struct {
    const char* name;
    Fault fault;
    // Starts with the fault's line and column, as in "4:3:".
    const char* line;  // after "a.txt:"
  } cases[] = {
      {"a maximum 0", faultOf(Rule::BadPattern, 4, 3, 1, "0"),
       "4:3: MAX の設定が正しくありません（設問1の最大 \"0\" は \"2\"〜\"9\" "
       "のどれでもありません）"},
      {"a maximum 1", faultOf(Rule::BadPattern, 4, 5, 3, "1"),
       "4:5: MAX の設定が正しくありません（設問3の最大 \"1\" は \"2\"〜\"9\" "
       "のどれでもありません）"},
      {"a maximum \"/\", before \"0\"", faultOf(Rule::BadPattern, 4, 3, 1, "/"),
       "4:3: MAX の設定が正しくありません（設問1の最大に \"/\" は使えません。\"2\"〜\"9\" "
       "で書いてください）"},
      {"a full-width maximum ０", faultOf(Rule::BadPattern, 4, 3, 1, "０"),
       "4:3: MAX の設定が正しくありません（設問1の最大 \"０\" は全角の数字です。半角の "
       "\"2\"〜\"9\" で書いてください）"},
      {"a full-width maximum ９", faultOf(Rule::BadPattern, 4, 3, 1, "９"),
       "4:3: MAX の設定が正しくありません（設問1の最大 \"９\" は全角の数字です。半角の "
       "\"2\"〜\"9\" で書いてください）"},
      {"a full-width maximum ／, before ０", faultOf(Rule::BadPattern, 4, 3, 1, "／"),
       "4:3: MAX の設定が正しくありません（設問1の最大に \"／\" は使えません。\"2\"〜\"9\" "
       "で書いてください）"},
      {"a full-width maximum ：, after ９", faultOf(Rule::BadPattern, 4, 3, 1, "："),
       "4:3: MAX の設定が正しくありません（設問1の最大に \"：\" は使えません。\"2\"〜\"9\" "
       "で書いてください）"},
      {"an answer 9 above its maximum", faultOf(Rule::Unexpected, 7, 2, 2, "9", 8),
       "7:2: 予期せぬ文字が使われています（\"9\" は設問2の最大 8 を超えています）"},
      {"an answer \":\", after \"9\"", faultOf(Rule::Unexpected, 7, 2, 2, ":", 8),
       "7:2: 予期せぬ文字が使われています（\":\" は数字ではありません。設問2には \"0\"〜\"8\" "
       "で答えてください）"},
      {"an answer ０", faultOf(Rule::Unexpected, 5, 1, 1, "０", 2),
       "5:1: 予期せぬ文字が使われています（\"０\" は全角の数字です。設問1には半角の \"0\"〜\"2\" "
       "で答えてください）"},
      {"an answer ９", faultOf(Rule::Unexpected, 5, 1, 1, "９", 9),
       "5:1: 予期せぬ文字が使われています（\"９\" は全角の数字です。設問1には半角の \"0\"〜\"9\" "
       "で答えてください）"},
      {"an answer ：", faultOf(Rule::Unexpected, 5, 1, 1, "：", 9),
       "5:1: 予期せぬ文字が使われています（\"：\" は数字ではありません。設問1には \"0\"〜\"9\" "
       "で答えてください）"},
      {"an answer of two digits", faultOf(Rule::Unexpected, 5, 1, 1, "12", 9),
       "5:1: 予期せぬ文字が使われています（\"12\" は数字ではありません。設問1には \"0\"〜\"9\" "
       "で答えてください）"},
      {"too long", faultOf(Rule::TooLong, 12, 9, 4, "4"),
       "12:9: 文字数が多すぎます。  j=12（設問は3個ですが、\"4\" は4個目の答えです）"},
      {"too short", faultOf(Rule::TooShort, 10, 3, 2, ""),
       "10:3: 文字数が不足です。  j=10（設問2から後の答えがありません）"},
      {"no data", faultOf(Rule::NoData, 3, 1, 0, "/"),
       "3:1: データがありません（回答の行は5行目からですが、3行目が \"/\" "
       "で始まる終わりの行です）"},
      {"no end marker", faultOf(Rule::NoEndMarker, 9, 1, 0, ""),
       "9:1: \"/end\" が 見つかりません（\"/\" "
       "で始まる終わりの行がないまま、ファイルが終わっています）"},
      {"a teacher prefix", faultOf(Rule::NoTeacher, 3, 2, 0, "x"),
       "3:2: 3行目に \"n=\" が 見つかりません（行は \"n=\" で始まるはずですが、ここに \"x\" "
       "があります）"},
      {"a pattern prefix cut", faultOf(Rule::NoPattern, 4, 1, 0, ""),
       "4:1: 4行目に \"x=\" が 見つかりません（行は \"x=\" "
       "で始まるはずですが、その前に行が終わっています）"},
  };
  for (const auto& c : cases) {
    // A mismatch doesn't stop the loop, so one run names every case that fails.
    EXPECT_EQ(std::string("a.txt:") + c.line, diagnosticLine("a.txt", c.fault)) << c.name;
  }
}

// The line feed in the path becomes "U+000A" with nothing put after it, so the "b" follows
// directly, and the diagnostic stays on one line. The space before it is kept as it is.
TEST(Diagnostic, ShowsAControlCharacterOfThePathAsItsCodePoint) {
  EXPECT_EQ(
      "a U+000Ab.txt:9:1: \"/end\" が 見つかりません（\"/\" "
      "で始まる終わりの行がないまま、ファイルが終わっています）",
      diagnosticLine("a \nb.txt", faultOf(Rule::NoEndMarker, 9, 1, 0, "")));
}

}  // namespace
}  // namespace shukei
