#pragma once
// The answer files of a listing, picked out before a run walks it, so that they can be read
// ahead of their turn.

#include <cstddef>
#include <string>
#include <vector>

#include "frame/CommandFrame.h"

namespace shukei {

// An answer file of the listing: its place, and its name as listed (not lower-cased).
struct AnswerEntry {
  std::size_t index;
  std::string listed;
};

// The entries whose lower-cased name passes the answer-file name test, in listing order.
std::vector<AnswerEntry> answerEntries(const CommandFrame& frame);

}  // namespace shukei
