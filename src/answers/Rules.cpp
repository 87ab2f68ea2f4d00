/*
 * Tells answer files by their names, tests the four header lines and turns a pattern into a
 * maximum per position and two layouts. readPattern collects the maxima first, then layoutOf sets
 * them out along the text, with and without separators. A failed header or pattern gives an empty
 * optional, and the rule and place go to stopped when it is given.
 */
#include "answers/Rules.h"

#include <algorithm>

#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kHeaderPrefixes[] = {"c=", "t=", "n=", "x="};
constexpr Rule kHeaderRules[] = {Rule::NoClass, Rule::NoTitle, Rule::NoTeacher, Rule::NoPattern};
constexpr std::string_view kAnswerFileInitials = "abcdems";

// The layout of a pattern's text (separators kept when keepSeparators), or none when it is
// longer than a layout holds.
LineLayout layoutOf(std::string_view text, const Pattern& pattern, bool keepSeparators) {
  LineLayout layout;
  std::size_t at = 0;
  int position = 0;
  for (const char c : text) {
    const bool separator = isSeparator(c);
    if (separator && !keepSeparators) continue;
    if (at == LineLayout::kMostBytes) return LineLayout{};
    if (separator) {
      layout.separators |= std::uint64_t{1} << at;
      // No byte value exceeds 255, so the kernel's maximum test passes here and its separator test
      // decides.
      layout.most[at] = 255;
    } else {
      // "3-5" with separators gives most 3, 255, 5 and digitAt 0, 2; without them, most 3, 5 and
      // digitAt 0, 1.
      ++position;
      layout.most[at] = pattern.maxima[static_cast<std::size_t>(position)];
      layout.top = std::max(layout.top, layout.most[at]);
      layout.digitAt[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(at);
    }
    ++at;
  }
  layout.length = at;
  return layout;
}

}  // namespace

bool isAnswerFileName(std::string_view loweredName) {
  return !loweredName.empty() &&
         kAnswerFileInitials.find(loweredName.front()) != std::string_view::npos &&
         loweredName.find(".txt") != std::string_view::npos;
}

bool isEndMarker(std::string_view line) { return !line.empty() && line.front() == '/'; }

// lineNumber must be 1 to 4; it is not checked.
Rule headerRule(int lineNumber) { return kHeaderRules[lineNumber - 1]; }

std::string_view headerPrefix(int lineNumber) { return kHeaderPrefixes[lineNumber - 1]; }

std::optional<std::string_view> testHeader(std::string_view line, int lineNumber, Stop* stopped) {
  const std::string_view prefix = headerPrefix(lineNumber);
  // A multi-byte character has no ASCII byte, so comparing bytes compares characters.
  for (std::size_t at = 0; at < prefix.size(); ++at) {
    if (at == line.size() || lowerAscii(line[at]) != prefix[at]) {
      if (stopped) *stopped = Stop{headerRule(lineNumber), at, 0};
      return std::nullopt;
    }
  }
  return firstCharacters(line.substr(prefix.size()), kMaxHeaderValue);
}

std::optional<Pattern> readPattern(std::string_view text, Stop* stopped) {
  Pattern pattern;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (isSeparator(c)) continue;
    // The count is tested before the store below, so maxima cannot overrun. For "3 1" the stop is
    // at byte 2, position 2.
    if (c < '2' || c > '9' || pattern.count == kMaxPositions) {
      if (stopped) *stopped = Stop{Rule::BadPattern, at, pattern.count + 1};
      return std::nullopt;
    }
    // Positions start at 1, so the count goes up before the store.
    pattern.maxima[static_cast<std::size_t>(++pattern.count)] = static_cast<std::uint8_t>(c - '0');
  }
  pattern.layouts = {layoutOf(text, pattern, true), layoutOf(text, pattern, false)};
  return pattern;
}

}  // namespace shukei
