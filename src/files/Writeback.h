#pragma once
// A hint to the system to start writing a file's bytes to the disk without waiting for it,
// so that the fsync at the end finds little left. Where there is no such hint (the page's
// memory file system) it does nothing; a failure always shows at the fsync.

#include <sys/types.h>

namespace shukei {

void startWriteback(int fd, off_t offset, off_t length);

}  // namespace shukei
