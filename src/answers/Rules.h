#pragma once
// The rules of an answer file, as plain functions over one line. The tally and the raw
// export both use them; neither checks a rule of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "answers/Messages.h"

namespace shukei {

inline constexpr int kMaxPositions = 99;
inline constexpr std::size_t kMaxHeaderValue = 99;  // characters

// Whether an entry name, already lower-cased, is an answer file: it begins with one of
// "abcdems" and contains ".txt".
bool isAnswerFileName(std::string_view loweredName);

// Whether the line is an end marker (its first character is "/").
bool isEndMarker(std::string_view line);

// The broken rule of header line 1 to 4.
Rule headerRule(int lineNumber);

// The header value of line 1 to 4 (at most 99 characters from the third on), or nothing
// when the line's first two characters, lower-cased, are not its prefix.
std::optional<std::string_view> testHeader(std::string_view line, int lineNumber);

// The position maxima of a MAX pattern, positions from 1; count is the position count.
struct Pattern {
  std::array<std::uint8_t, kMaxPositions + 1> maxima{};
  int count = 0;
};

// Reads a MAX pattern (a header value, so at most 99 characters); nothing when a digit
// position is not "2" to "9".
std::optional<Pattern> readPattern(std::string_view text);

// answers[p] for positions 1 to count: the answer 1 to 9, or 0 for no answer.
using Answers = std::array<std::uint8_t, kMaxPositions + 1>;

// Reads one answer line against a pattern, filling answers; gives the first broken rule
// (TooLong, Unexpected or TooShort), or nothing for a valid line. On a broken rule the
// positions read before it are filled and the rest are left as they were.
std::optional<Rule> readAnswerLine(std::string_view line, const Pattern& pattern, Answers& answers);

}  // namespace shukei
