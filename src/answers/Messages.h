#pragma once
// The words of every broken rule of an answer file, as the message list shows them. The
// double quotes inside the texts belong to them; the spaces are ASCII spaces; before "j="
// stand the ideographic full stop and two spaces, and the line number follows with no space.

#include <string>
#include <string_view>

namespace shukei {

enum class Rule {
  NoEndMarker,  // the file ends before a line that begins with "/"
  NoData,       // a "/" line among lines 1 to 4
  NoClass,      // line 1 does not begin with "c="
  NoTitle,      // line 2 does not begin with "t="
  NoTeacher,    // line 3 does not begin with "n="
  NoPattern,    // line 4 does not begin with "x="
  BadPattern,   // a digit position of the MAX pattern is not "2" to "9"
  TooLong,      // an answer line has more digit positions than the pattern
  Unexpected,   // an answer is neither "0" nor "1" up to the position maximum
  TooShort,     // an answer line has fewer digit positions than the pattern
};

inline constexpr std::string_view kRuleMessages[] = {
    "\"/end\" が 見つかりません",       "データがありません",
    "1行目に \"c=\" が 見つかりません", "2行目に \"t=\" が 見つかりません",
    "3行目に \"n=\" が 見つかりません", "4行目に \"x=\" が 見つかりません",
    "MAX の設定が正しくありません",     "文字数が多すぎます。  j=",
    "予期せぬ文字が使われています",     "文字数が不足です。  j=",
};

// The message of a broken rule; the two "j=" messages get the line number appended.
std::string ruleMessage(Rule rule, long lineNumber);

// What a diagnostic adds to a rule's message: what exactly is wrong where it broke. In the
// words, {c} stands for the offending character, {p} for the digit position, {m} for that
// position's maximum, {n} for the pattern's number of positions, {e} for the expected prefix
// and {l} for the line number.
enum class FaultDetail {
  NoEndMarker,
  NoData,
  PrefixOther,       // another character where the prefix was expected
  PrefixCut,         // the line ends before its prefix does
  PatternDigit,      // "0" or "1" as a maximum
  PatternFullWidth,  // a full-width digit as a maximum
  PatternOther,      // any other character as a maximum
  TooLong,
  AboveMaximum,  // a digit above the position's maximum
  FullWidth,     // a full-width digit as an answer
  NotADigit,     // any other character as an answer
  TooShort,
};

inline constexpr std::string_view kFaultDetails[] = {
    "\"/\" で始まる終わりの行がないまま、ファイルが終わっています",
    "回答の行は5行目からですが、{l}行目が \"/\" で始まる終わりの行です",
    "行は \"{e}\" で始まるはずですが、ここに \"{c}\" があります",
    "行は \"{e}\" で始まるはずですが、その前に行が終わっています",
    "設問{p}の最大 \"{c}\" は \"2\"〜\"9\" のどれでもありません",
    "設問{p}の最大 \"{c}\" は全角の数字です。半角の \"2\"〜\"9\" で書いてください",
    "設問{p}の最大に \"{c}\" は使えません。\"2\"〜\"9\" で書いてください",
    "設問は{n}個ですが、\"{c}\" は{p}個目の答えです",
    "\"{c}\" は設問{p}の最大 {m} を超えています",
    "\"{c}\" は全角の数字です。設問{p}には半角の \"0\"〜\"{m}\" で答えてください",
    "\"{c}\" は数字ではありません。設問{p}には \"0\"〜\"{m}\" で答えてください",
    "設問{p}から後の答えがありません",
};

}  // namespace shukei
