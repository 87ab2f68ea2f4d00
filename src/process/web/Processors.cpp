#include "process/Processors.h"

namespace shukei {

// The page's worker is one thread; the core is built without threads.
int usableProcessors() { return 1; }

bool threadsAvailable() { return false; }

}  // namespace shukei
