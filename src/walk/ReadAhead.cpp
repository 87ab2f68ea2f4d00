#include "walk/ReadAhead.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "text/FileSystem.h"

namespace shukei {

bool fitsReadAhead(const std::string& path) {
  std::uint64_t size = 0;
  if (sizeOf(path, size) != 0) return true;
  return size <= kReadAheadBytes;
}

unsigned machineWorkers() {
  constexpr int kMostWorkers = 8;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::clamp(processors - 1, 0, kMostWorkers));
}

}  // namespace shukei
