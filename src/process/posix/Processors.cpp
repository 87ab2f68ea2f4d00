/*
 * Counts processors by this process's affinity mask, then by the hardware count, and settles for 1
 * when neither is known.
 */
#include "process/Processors.h"

#include <sched.h>

#include <thread>

namespace shukei {

int usableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? static_cast<int>(online) : 1;
}

bool threadsAvailable() { return true; }

}  // namespace shukei
