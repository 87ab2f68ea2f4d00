#include "walk/ReadAhead.h"

#include <algorithm>
#include <thread>

#include "files/FileSystem.h"
#include "process/Processors.h"

namespace shukei {

bool fitsReadAhead(const std::string& path) {
  std::uint64_t size = 0;
  if (sizeOf(path, size) != 0) return true;
  return size <= kReadAheadBytes;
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
