#pragma once
// One large answer file read for the tally on several threads at once: its answer lines
// split at line ends into parts, each read by a worker, their counts added in order. The
// file's figures, messages and diagnostic are those of reading it whole on one thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/CommandFrame.h"
#include "tally/TallyState.h"

namespace shukei {

// Where a file is split: only files of at least `least` bytes, which are not worth the
// threads below it; the first part up to the first line end after `first` bytes (it holds
// the header lines of any real file; a file whose header runs on beyond it is read whole);
// each part after it up to the first line end after `part` bytes more, large enough that a
// part's start costs nothing beside its reading, small enough that the workers share the
// file evenly. Tests choose small ones.
struct SplitSizes {
  std::size_t least = std::size_t{4} * 1024 * 1024;
  std::size_t first = std::size_t{256} * 1024;
  std::size_t part = std::size_t{4} * 1024 * 1024;
};

// Reads the answer file at path as readTallyFile does, on `workers` threads (the caller's
// thread besides them), after file.reset(loweredName) and its name in messages. Gives false,
// having changed nothing, when the file cannot be split sure of the same result (too small,
// no workers, a double quote that may carry a field over a part's end, header lines longer
// than the first part, a file that cannot be opened): the caller then reads it whole.
// Throws FileError when the file cannot be read.
bool readTallySplit(const std::string& path, std::string_view loweredName, RunState& run,
                    FileState& file, MessageList& messages, unsigned workers,
                    const SplitSizes& sizes = {});

}  // namespace shukei
