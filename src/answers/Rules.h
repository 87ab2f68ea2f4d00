#pragma once
// The rules of an answer file, as plain functions over one line. The tally and the raw
// export both use them; neither checks a rule of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "answers/Messages.h"
#include "text/Text.h"

namespace shukei {

inline constexpr int kMaxPositions = 99;
// Lines 1 to 4 are the header (class, title, teacher, MAX pattern); the answer lines follow.
inline constexpr int kHeaderLines = 4;
inline constexpr std::size_t kMaxHeaderValue = 99;  // characters

// Whether an entry name, already lower-cased, is an answer file: it begins with one of
// "abcdems" and contains ".txt".
bool isAnswerFileName(std::string_view loweredName);

// Whether the line is an end marker (its first character is "/").
bool isEndMarker(std::string_view line);

// The broken rule of header line 1 to 4, and the prefix that line must begin with.
Rule headerRule(int lineNumber);
std::string_view headerPrefix(int lineNumber);

// Where a rule of a line broke: the byte of the line it stopped at (the line's length when
// the line ended too soon), the digit position it was reading there (0 where none) and, for
// an unexpected answer, that position's maximum.
struct Stop {
  Rule rule;
  std::size_t at = 0;
  int position = 0;
  int maximum = 0;
};

// The header value of line 1 to 4 (at most 99 characters from the third on), or nothing
// when the line's first two characters, lower-cased, are not its prefix; stopped, when
// given, then tells where the prefix broke.
std::optional<std::string_view> testHeader(std::string_view line, int lineNumber,
                                           Stop* stopped = nullptr);

// A byte layout answer lines are often typed in: the pattern's own (its separators where
// the pattern has them), or digits only. Lines of up to 64 bytes.
struct LineLayout {
  static constexpr std::size_t kMostBytes = 64;
  std::size_t length = 0;                       // 0: no layout
  std::uint64_t separators = 0;                 // bit k: byte k is a separator
  std::array<std::uint8_t, kMostBytes> most{};  // per byte: the largest answer, 255 at a separator
  std::array<std::uint8_t, kMaxPositions> digitAt{};  // per position from 1: its byte
  std::uint8_t top = 0;                               // the largest maximum
};

// The position maxima of a MAX pattern, positions from 1; count is the position count.
struct Pattern {
  std::array<std::uint8_t, kMaxPositions + 1> maxima{};
  int count = 0;
  std::array<LineLayout, 2> layouts;  // as the pattern is typed, and digits only
};

// Reads a MAX pattern (a header value, so at most 99 characters); nothing when a digit
// position is not "2" to "9", and stopped, when given, then tells which.
std::optional<Pattern> readPattern(std::string_view text, Stop* stopped = nullptr);

// What a byte of an answer line is: a digit's value, a separator, or anything else (which
// includes the first byte of a multi-byte character; its continuation bytes are never looked
// at, as the reading stops at the byte that begins the character).
inline constexpr std::uint8_t kSeparatorKind = 10;
inline constexpr std::uint8_t kOtherKind = 11;
inline constexpr std::array<std::uint8_t, 256> kAnswerKind = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t b = 0; b < kinds.size(); ++b) {
    const auto c = static_cast<char>(b);
    kinds[b] = isSeparator(c)           ? kSeparatorKind
               : (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(c - '0')
                                        : kOtherKind;
  }
  return kinds;
}();

// Reads a piece of an answer line against a pattern and hands each digit position to
// onAnswer(p, a), p from 1, a the answer 1 to 9 or 0 for no answer; position counts the digit
// positions read so far in the line, pieces before included. Gives where the first rule broke
// (TooLong or Unexpected; its byte counted in the piece), or nothing; the positions before a
// broken rule have been handed over. A template, so that the tally counts in the same pass.
template <typename OnAnswer>
std::optional<Stop> readAnswerPiece(std::string_view piece, const Pattern& pattern, int& position,
                                    OnAnswer&& onAnswer) {
  const int count = pattern.count;  // locals: the callee's stores cannot alias them
  int p = position;
  for (std::size_t at = 0; at < piece.size(); ++at) {
    const std::uint8_t kind = kAnswerKind[static_cast<unsigned char>(piece[at])];
    if (kind == kSeparatorKind) continue;
    if (++p > count) return Stop{Rule::TooLong, at, p};
    // "0" (no answer) is below every maximum and any other character above all of them, so
    // one comparison accepts exactly "0" and "1" up to the maximum.
    const std::uint8_t most = pattern.maxima[static_cast<std::size_t>(p)];
    if (kind > most) return Stop{Rule::Unexpected, at, p, most};
    onAnswer(p, kind);
  }
  position = p;
  return std::nullopt;
}

// Where the rule of an answer line of `position` digit positions breaks at its end (TooShort,
// at byte `end` of its last piece), or nothing.
inline std::optional<Stop> endAnswerLine(int position, const Pattern& pattern, std::size_t end) {
  if (position < pattern.count) return Stop{Rule::TooShort, end, position + 1};
  return std::nullopt;
}

}  // namespace shukei
