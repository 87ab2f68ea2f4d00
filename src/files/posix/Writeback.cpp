#include "files/Writeback.h"

#include <fcntl.h>

namespace shukei {

void startWriteback([[maybe_unused]] int fd, [[maybe_unused]] off_t offset,
                    [[maybe_unused]] off_t length) {
#ifdef SYNC_FILE_RANGE_WRITE  // Linux's own call; other systems have the fsync alone
  ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#endif
}

}  // namespace shukei
