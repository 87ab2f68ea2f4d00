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

}  // namespace shukei
