#include "files/PlaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace shukei {

int placeWithoutReplacing(int folder, const char* hidden, const char* name) {
  if (::linkat(folder, hidden, folder, name, 0) == 0) {
    ::unlinkat(folder, hidden, 0);
    return 0;
  }
  // A file system without hard links (FAT): renamed without replacing anything instead.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  if (::renameat2(folder, hidden, folder, name, RENAME_NOREPLACE) != 0) return errno;
  return 0;
}

}  // namespace shukei
