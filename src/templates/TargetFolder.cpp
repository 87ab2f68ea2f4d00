#include "templates/TargetFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace shukei {
namespace {

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

bool identify(int fd, Identity& identity) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  identity = {info.st_dev, info.st_ino};
  return true;
}

// O_PATH: only looked at and named from, never read, so no right to read it is needed.
int openFolderAt(int at, const char* name) {
  int fd;
  do {
    fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A way up that could not be followed: Outside, unless descriptors or memory ran out on the
// way, which says nothing of where the folder lies (Failed, errno kept).
FolderPlace unfollowed() {
  return errno == EMFILE || errno == ENFILE || errno == ENOMEM ? FolderPlace::Failed
                                                               : FolderPlace::Outside;
}

// Whether folder is working or below it: climbs ".." from folder, which the file system
// resolves for itself, until it meets working or the root.
FolderPlace placeOf(int folder, const Identity& working) {
  FolderHandle current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  Identity here{};
  if (!current.valid() || !identify(current.fd(), here)) return unfollowed();
  for (;;) {
    if (here == working) return FolderPlace::Inside;
    FolderHandle up(openFolderAt(current.fd(), ".."));
    Identity above{};
    if (!up.valid() || !identify(up.fd(), above)) return unfollowed();
    if (above == here) return FolderPlace::Outside;
    current = std::move(up);
    here = above;
  }
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (m_fd >= 0) ::close(m_fd);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

TargetFolder openTargetFolder(const std::string& working, const std::string& relative) {
  TargetFolder target;
  FolderHandle top(openFolderAt(AT_FDCWD, working.c_str()));
  Identity workingId{};
  if (!top.valid() || !identify(top.fd(), workingId)) {
    target.errorNumber = errno;
    return target;
  }
  FolderHandle folder =
      relative.empty() ? std::move(top) : FolderHandle(openFolderAt(top.fd(), relative.c_str()));
  if (!folder.valid()) {
    target.errorNumber = errno;
    return target;
  }
  const FolderPlace place = placeOf(folder.fd(), workingId);
  if (place != FolderPlace::Inside) {
    target.place = place;
    target.errorNumber = place == FolderPlace::Failed ? errno : 0;
    return target;
  }
  target.place = FolderPlace::Inside;
  target.handle = std::move(folder);
  return target;
}

}  // namespace shukei
