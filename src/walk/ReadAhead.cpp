#include "walk/ReadAhead.h"

#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "process/Processors.h"

namespace shukei {

bool fitsReadAhead(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;
  return static_cast<std::size_t>(info.st_size) <= kReadAheadBytes;
}

unsigned machineWorkers() {
  constexpr int kMostWorkers = 8;
  return static_cast<unsigned>(std::clamp(usableProcessors() - 1, 0, kMostWorkers));
}

unsigned workersToRun(std::optional<unsigned> asked) {
  return threadsAvailable() ? asked.value_or(machineWorkers()) : 0;
}

}  // namespace shukei
