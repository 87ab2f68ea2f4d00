#include "files/PlaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

namespace shukei {

// The page's memory file system has no hard links and no renameat2; nothing but the one
// thread of the worker touches it, so no file can come between the look and the rename.
int placeWithoutReplacing(int folder, const char* hidden, const char* name) {
  struct stat existing {};
  if (::fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  if (::renameat(folder, hidden, folder, name) != 0) return errno;
  return 0;
}

}  // namespace shukei
