#pragma once
// The answer files of a listing, picked out before a run walks it, so that they can be read
// ahead of their turn.

#include <cstddef>
#include <deque>
#include <string>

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

// The answer files of a listing (entries whose lower-cased name passes the answer-file name
// test), found in listing order as they are asked for. Only those asked for and not yet
// dropped are held, so that a listing of any length costs no more than a few of them.
class AnswerEntries {
 public:
  // Counts the answer files of the frame's listing; keeps none of them.
  explicit AnswerEntries(const CommandFrame& frame);

  std::size_t count() const { return m_count; }
  // The k-th answer file, from 0; k must not be below one dropped. The reference stays good
  // until the entry is dropped.
  const AnswerEntry& at(std::size_t k);
  // Forgets the answer files before the k-th.
  void dropBefore(std::size_t k);

 private:
  const CommandFrame& m_frame;
  std::string m_folder;
  std::size_t m_count = 0;
  std::size_t m_nextIndex = 0;  // the listing entry to look at next
  std::size_t m_first = 0;      // the number of the first held entry
  std::deque<AnswerEntry> m_held;
};

}  // namespace shukei
