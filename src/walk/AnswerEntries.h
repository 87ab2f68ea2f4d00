#pragma once
// The answer files of a listing, picked out before a run walks it, so that they can be read
// ahead of their turn.

#include <cstddef>
#include <string>
#include <vector>

#include "frame/CommandFrame.h"

namespace shukei {

// An answer file of the listing: its place, its name as listed and lower-cased, and its
// path. The name is shown and written lower-cased, but opened as listed: on a file system
// that tells case apart, the lower-cased name may not find the entry.
struct AnswerEntry {
  std::size_t index;
  std::string listed;
  std::string lowered;
  std::string path;
};

// The entries whose lower-cased name passes the answer-file name test, in listing order.
std::vector<AnswerEntry> answerEntries(const CommandFrame& frame);

}  // namespace shukei
