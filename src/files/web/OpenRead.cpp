#include "files/OpenRead.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace shukei {
namespace {

// FS.open is what the openat call runs (after joining the path to the current folder, which
// FS.open does as well), and the opened node's attributes are what fstat gives, after looking
// its path up again to the same node (no link is ever opened). The file system's errors come
// back as its system calls give them: minus errno.
EM_JS(int, openInFileSystem, (const char* name, int flags, double* size, int* mode), {
  try {
    var stream = FS.open(UTF8ToString(name), flags);
    try {
      var node = stream.node;
      var attributes = node.node_ops.getattr ? node.node_ops.getattr(node) : FS.stat(stream.path);
      HEAPF64[size >> 3] = attributes.size;
      HEAP32[mode >> 2] = attributes.mode;
      return stream.fd;
    } catch (e) {
      FS.close(stream);
      throw e;
    }
  } catch (e) {
    if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
    return -e.errno;
  }
});

}  // namespace

int openWithStatus(int folder, const char* name, int flags, mode_t& mode, std::uint64_t& size) {
  if (folder == AT_FDCWD) {
    double bytes = 0;
    int type = 0;
    const int fd = openInFileSystem(name, flags, &bytes, &type);
    if (fd < 0) {
      errno = -fd;
      return -1;
    }
    mode = static_cast<mode_t>(type);
    size = static_cast<std::uint64_t>(bytes);
    return fd;
  }
  // A folder's descriptor: the path is joined to the folder's as the system call joins it.
  const int fd = ::openat(folder, name, flags);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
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
