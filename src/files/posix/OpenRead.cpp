/*
 * Opens a file and takes its status from the descriptor, so mode and size belong to the very file
 * opened.
 */
#include "files/OpenRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace shukei {

int openWithStatus(int folder, const char* name, int flags, mode_t& mode, std::uint64_t& size) {
  int fd;
  do {
    fd = ::openat(folder, name, flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // close may overwrite errno, so fstat's error is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  mode = info.st_mode;
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

}  // namespace shukei
