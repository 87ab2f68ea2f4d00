#include "walk/ReadAhead.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace shukei {
namespace {

constexpr long kNotChosen = -1;
std::atomic<long> g_chosenWorkers = kNotChosen;

}  // namespace

void chooseReadAheadWorkers(std::optional<unsigned> workers) {
  g_chosenWorkers = workers ? static_cast<long>(*workers) : kNotChosen;
}

bool fitsReadAhead(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;
  return static_cast<std::size_t>(info.st_size) <= kReadAheadBytes;
}

unsigned readAheadWorkers() {
  if (const long chosen = g_chosenWorkers.load(); chosen != kNotChosen) {
    return static_cast<unsigned>(chosen);
  }
  constexpr int kMostWorkers = 8;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::clamp(processors - 1, 0, kMostWorkers));
}

}  // namespace shukei
