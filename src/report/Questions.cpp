/*
 * Turns the lines of the question file into questions. questionsOf walks the lines in order and
 * asks labelsLine about each: a labels line replaces the labels handed to the questions after it,
 * and another line becomes a question itself. The helpers work on a view and cut what they
 * recognise off its front, so the order of their calls is the grammar of the line.
 */
#include "report/Questions.h"

#include <array>

namespace shukei {
namespace {

constexpr std::string_view kLabelsWord = "選択肢";
constexpr std::array<std::string_view, 2> kReversedMarks = {"[逆]", "［逆］"};

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Drops what text starts with from the choices, if any; whether it did.
bool take(std::string_view& text, std::initializer_list<std::string_view> choices) {
  // The first choice that fits wins; when none does, text stays untouched, so a caller can go on
  // to try something else.
  for (const std::string_view choice : choices) {
    if (startsWith(text, choice)) {
      text.remove_prefix(choice.size());
      return true;
    }
  }
  return false;
}

std::string_view trimmed(std::string_view text) {
  while (take(text, {" ", "\t", "　"})) {
  }
  while (!text.empty()) {
    if (text.back() == ' ' || text.back() == '\t') {
      text.remove_suffix(1);
    } else if (text.size() >= 3 && text.substr(text.size() - 3) == "　") {
      text.remove_suffix(3);
    } else {
      break;
    }
  }
  return text;
}

// A digit 1 to 9, half or full width, taken from the start of text; 0 when none.
int takeDigit(std::string_view& text) {
  if (!text.empty() && text.front() >= '1' && text.front() <= '9') {
    const int digit = text.front() - '0';
    text.remove_prefix(1);
    return digit;
  }
  // "１" to "９" are EF BC 91 to EF BC 99 in UTF-8.
  if (text.size() >= 3 && startsWith(text, "\xEF\xBC") &&
      static_cast<unsigned char>(text[2]) >= 0x91 && static_cast<unsigned char>(text[2]) <= 0x99) {
    const int digit = static_cast<unsigned char>(text[2]) - 0x90;
    text.remove_prefix(3);
    return digit;
  }
  return 0;
}

// The next item of a labels line up to its separator, which is dropped.
std::string_view nextItem(std::string_view& rest) {
  std::size_t end = rest.size();
  std::size_t skip = 0;
  for (const std::string_view separator : {",", "、", "，"}) {
    const std::size_t at = rest.find(separator);
    // For an absent separator find gives npos, which is never below end, so the nearest separator
    // present wins.
    if (at < end) {
      end = at;
      skip = separator.size();
    }
  }
  const std::string_view item = rest.substr(0, end);
  rest.remove_prefix(std::min(rest.size(), end + skip));
  return item;
}

}  // namespace

std::optional<std::vector<std::string>> labelsLine(std::string_view line) {
  std::string_view rest = trimmed(line);
  // The word without a colon after it is no labels line, so such a line becomes a question.
  if (!take(rest, {kLabelsWord})) return std::nullopt;
  rest = trimmed(rest);
  if (!take(rest, {":", "："})) return std::nullopt;
  std::vector<std::string> labels;
  while (!trimmed(rest).empty()) {
    std::string_view item = trimmed(nextItem(rest));
    // Only one digit is taken: "12=x" leaves "2=x", which does not begin with an equals sign and
    // is skipped.
    const int value = takeDigit(item);
    item = trimmed(item);
    if (value == 0 || !take(item, {"=", "＝"})) continue;  // not "N=label": no label
    // Items may come in any order and leave gaps: "3=c,1=a" gives "a", "", "c". A value given
    // twice keeps its last label.
    if (labels.size() < static_cast<std::size_t>(value))
      labels.resize(static_cast<std::size_t>(value));
    labels[static_cast<std::size_t>(value - 1)] = std::string(trimmed(item));
  }
  return labels;
}

std::vector<Question> questionsOf(const std::vector<std::string>& lines) {
  std::vector<Question> questions;
  std::vector<std::string> labels;
  for (const std::string& line : lines) {
    if (std::optional<std::vector<std::string>> given = labelsLine(line)) {
      labels = std::move(*given);
      continue;
    }
    // The text keeps the whole line, mark included. A blank line becomes a question too, so the
    // questions after it keep their numbers.
    Question question{line, false, labels};
    std::string_view text = trimmed(line);
    question.reversed = take(text, {kReversedMarks[0], kReversedMarks[1]});
    questions.push_back(std::move(question));
  }
  return questions;
}

}  // namespace shukei
