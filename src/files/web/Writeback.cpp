#include "files/Writeback.h"

namespace shukei {

// The files of the page's worker live in memory: there is no disk to start on.
void startWriteback(int /*fd*/, off_t /*offset*/, off_t /*length*/) {}

}  // namespace shukei
