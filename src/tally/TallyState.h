#pragma once
// What the tally run keeps while it walks the listing: the state of the whole run, and the
// state of the answer file being read, with its value counts per digit position.

#include <optional>
#include <string>

#include "answers/Rules.h"
#include "answers/ValueCounts.h"

namespace shukei {

// Start values of the header texts, kept for a header line that was never read or failed.
inline constexpr std::string_view kStartClass = "eeeee";
inline constexpr std::string_view kStartTitle = "ttttt";
inline constexpr std::string_view kStartTeacher = "氏名 未定";
inline constexpr std::string_view kStartPattern = "5555555555555555";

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
  PositionCounts stats;
  bool failed = false;

  // Gives the file its name and every other item its start value.
  void reset(std::string loweredName);
};

}  // namespace shukei
