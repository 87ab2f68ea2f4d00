#pragma once
// What the tally run keeps while it walks the listing: the state of the whole run, and the
// state of the answer file being read, with its statistics per digit position.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "answers/Rules.h"

namespace shukei {

// Start values of the header texts, kept for a header line that was never read or failed.
inline constexpr std::string_view kStartClass = "eeeee";
inline constexpr std::string_view kStartTitle = "ttttt";
inline constexpr std::string_view kStartTeacher = "氏名 未定";
inline constexpr std::string_view kStartPattern = "5555555555555555";

// Statistics of one answer file per digit position 1 to 99. Only the number of answers of
// each value is counted; count, sum and square sum follow from it exactly, as whole numbers
// that a double holds without rounding, so the hot loop does one increment per answer.
class PositionStats {
 public:
  void clear() { m_valueCounts = {}; }
  // Counts one answer 1 to 9 at a position; 0 (no answer) goes into a slot nothing reads,
  // so the hot loop has no branch per answer.
  void count(int position, std::uint8_t answer) {
    ++m_valueCounts[static_cast<std::size_t>(position)][answer];
  }

  // Counts n answers of one value 1 to 9 at a position.
  void add(int position, std::uint8_t value, std::int64_t n) {
    m_valueCounts[static_cast<std::size_t>(position)][value] += n;
  }

  std::int64_t valueCount(int position, int value) const;
  std::int64_t answerCount(int position) const;
  double answerSum(int position) const;
  double squareSum(int position) const;
  // Whether every answer at the position has the same value (at least one answer).
  bool hasOneValue(int position) const;

 private:
  std::array<std::array<std::int64_t, 10>, kMaxPositions + 1> m_valueCounts{};
};

// The state that lives from the click to the end of the run.
struct RunState {
  long sequenceNumber = 1;         // 1-based place of the current entry, over all entries
  bool headerWritten = false;      // the report header goes before the first good file
  std::optional<Pattern> pattern;  // the last MAX pattern read to its end
};

// The state of one answer file, set up again for each entry of the listing.
struct FileState {
  std::string fileName;  // lower-cased
  std::string className{kStartClass};
  std::string title{kStartTitle};
  std::string teacher{kStartTeacher};
  std::string patternText{kStartPattern};
  PositionStats stats;
  bool failed = false;

  // Gives the file its name and every other item its start value.
  void reset(std::string loweredName);
};

}  // namespace shukei
