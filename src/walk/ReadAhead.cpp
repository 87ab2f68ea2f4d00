#include "walk/ReadAhead.h"

#include <algorithm>
#include <thread>

#include "files/FileSystem.h"
#include "process/Processors.h"

namespace shukei {

AheadFit openToReadAhead(const std::string& path, OpenedFile& opened) {
  // Opened once for its size and its reading: a look at its size first was one more system
  // call for each of a folder's files.
  if (openForReading(kCurrentFolder, path, true, opened.file, opened.size) != 0) {
    return AheadFit::NotOpened;
  }
  if (opened.size <= kReadAheadBytes) return AheadFit::Opened;
  opened.file.reset();
  return AheadFit::TooLarge;
}

unsigned machineWorkers() {
  constexpr int kMostWorkers = 8;
  return static_cast<unsigned>(std::clamp(usableProcessors() - 1, 0, kMostWorkers));
}

unsigned workersToRun(std::optional<unsigned> asked) {
  if (!threadsAvailable()) return 0;
  // Not value_or: the machine's processors are asked of the system only when not asked.
  return asked ? *asked : machineWorkers();
}

}  // namespace shukei
