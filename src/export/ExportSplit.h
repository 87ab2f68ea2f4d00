#pragma once
// One large answer file exported on several threads at once: its answer lines split at
// line ends into parts whose records the workers make, written in order. The records,
// messages and diagnostic are those of exporting it whole on one thread.

#include <cstddef>
#include <optional>

#include "export/ExportFile.h"
#include "export/RawExport.h"
#include "frame/CommandFrame.h"
#include "walk/AnswerEntries.h"

namespace shukei {

// Where a file is split (see SplitSizes of the tally): parts are small, since a part's
// records wait in memory for their turn.
struct ExportSplitSizes {
  std::size_t least = std::size_t{4} * 1024 * 1024;
  std::size_t first = std::size_t{64} * 1024;
  std::size_t part = std::size_t{64} * 1024;
};

// Exports the file of entry as exportFile does, on `workers` threads (the caller's besides
// them). Nothing, having written and shown nothing, when the file cannot be split sure of
// the same result (too small, no workers, a double quote in the first part, header lines
// longer than it, a file that cannot be opened): the caller then exports it whole. A double
// quote in a later part, which may carry a field over its end, and the rest of the file
// from that part on is read on the caller's thread.
std::optional<FileOutcome> exportSplit(MessageList& messages, const AnswerEntry& entry,
                                       RawExport& out, unsigned workers,
                                       const ExportSplitSizes& sizes = {});

}  // namespace shukei
