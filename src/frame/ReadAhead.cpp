/*
 * Decides how many workers read ahead, a chosen count going before one derived from the
 * processors, and which files are small enough for them.
 */
#include "frame/ReadAhead.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace shukei {
namespace {

std::atomic<std::optional<unsigned>> g_chosenWorkers;

}  // namespace

void chooseReadAheadWorkers(std::optional<unsigned> workers) { g_chosenWorkers = workers; }

bool fitsReadAhead(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;
  return static_cast<std::size_t>(info.st_size) <= kReadAheadBytes;
}

unsigned readAheadWorkers() {
  if (const std::optional<unsigned> chosen = g_chosenWorkers.load()) return *chosen;
  constexpr int kMostWorkers = 8;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  // One processor is left to the run: 4 give 3 workers, 16 give 8, and an unknown count of 0 gives
  // -1, raised to 0.
  return static_cast<unsigned>(std::clamp(processors - 1, 0, kMostWorkers));
}

}  // namespace shukei
