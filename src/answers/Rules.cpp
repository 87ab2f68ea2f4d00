#include "answers/Rules.h"

#include "answers/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kHeaderPrefixes[] = {"c=", "t=", "n=", "x="};
constexpr Rule kHeaderRules[] = {Rule::NoClass, Rule::NoTitle, Rule::NoTeacher, Rule::NoPattern};
constexpr std::string_view kAnswerFileInitials = "abcdems";

// What a byte of an answer line is: a digit's value, a separator, or anything else (which
// includes the first byte of a multi-byte character). Continuation bytes never get looked at:
// the reading stops at the byte that begins their character.
constexpr std::uint8_t kSeparatorKind = 10;
constexpr std::uint8_t kOtherKind = 11;
constexpr std::array<std::uint8_t, 256> kAnswerKind = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t b = 0; b < kinds.size(); ++b) {
    const auto c = static_cast<char>(b);
    kinds[b] = isSeparator(c)           ? kSeparatorKind
               : (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(c - '0')
                                        : kOtherKind;
  }
  return kinds;
}();

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isAnswerFileName(std::string_view loweredName) {
  return !loweredName.empty() &&
         kAnswerFileInitials.find(loweredName.front()) != std::string_view::npos &&
         loweredName.find(".txt") != std::string_view::npos;
}

bool isEndMarker(std::string_view line) { return !line.empty() && line.front() == '/'; }

Rule headerRule(int lineNumber) { return kHeaderRules[lineNumber - 1]; }

std::optional<std::string_view> testHeader(std::string_view line, int lineNumber) {
  const std::string_view prefix = kHeaderPrefixes[lineNumber - 1];
  // A multi-byte character has no ASCII byte, so comparing bytes compares characters.
  if (line.size() < 2 || lower(line[0]) != prefix[0] || lower(line[1]) != prefix[1]) {
    return std::nullopt;
  }
  return firstCharacters(line.substr(2), kMaxHeaderValue);
}

std::optional<Pattern> readPattern(std::string_view text) {
  Pattern pattern;
  for (char c : text) {
    if (isSeparator(c)) continue;
    if (c < '2' || c > '9' || pattern.count == kMaxPositions) return std::nullopt;
    pattern.maxima[static_cast<std::size_t>(++pattern.count)] = static_cast<std::uint8_t>(c - '0');
  }
  return pattern;
}

std::optional<Rule> readAnswerLine(std::string_view line, const Pattern& pattern,
                                   Answers& answers) {
  int p = 0;
  for (const char c : line) {
    const std::uint8_t kind = kAnswerKind[static_cast<unsigned char>(c)];
    if (kind == kSeparatorKind) continue;
    if (++p > pattern.count) return Rule::TooLong;
    const auto at = static_cast<std::size_t>(p);
    // "0" (no answer) is below every maximum and any other character above all of them, so
    // one comparison accepts exactly "0" and "1" up to the maximum.
    if (kind > pattern.maxima[at]) return Rule::Unexpected;
    answers[at] = kind;
  }
  if (p < pattern.count) return Rule::TooShort;
  return std::nullopt;
}

}  // namespace shukei
