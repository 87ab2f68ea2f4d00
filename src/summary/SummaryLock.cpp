#include "summary/SummaryLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "text/FileError.h"

namespace shukei {
namespace {

// How often a waiting run asks for the lock again.
constexpr std::chrono::milliseconds kAskingStep{100};
// No read right for anyone but the owner: a read lock, which anyone who may open the file
// could take, would hold every summary back. The umask takes what it takes.
constexpr mode_t kLockMode = 0622;

std::string lockPath(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kSummaryLockName;
  return path;
}

// A lock of the open file description, not of the process: two runs of one process (the
// window, a test) take turns as two processes do. It needs the file open for writing.
bool lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Whether fd is still the file at path: a holder removes it before it lets go, and whoever
// waited on the removed file must take the one that stands there now.
bool standsAt(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

}  // namespace

SummaryLock::SummaryLock(const std::string& folder, const std::function<void()>& waiting,
                         std::chrono::milliseconds patience, const std::function<bool()>& stop)
    : m_path(lockPath(folder)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  bool told = false;
  for (;;) {
    const Attempt attempt = tryOnce();
    if (attempt != Attempt::Busy) return;
    if (!told) {
      waiting();
      told = true;
    }
    m_stopped = stop && stop();
    if (m_stopped || std::chrono::steady_clock::now() >= deadline) {
      m_timedOut = true;
      return;
    }
    std::this_thread::sleep_for(kAskingStep);
  }
}

SummaryLock::Attempt SummaryLock::tryOnce() {
  const int fd =
      ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockMode);
  if (fd < 0) {
    const int error = errno;
    // Only read (a folder or a file system): the outputs themselves will be refused.
    if (error == EACCES || error == EROFS || error == EPERM || error == ELOOP) {
      return Attempt::Unavailable;
    }
    throw FileError(FileError::Action::Open, m_path, error);
  }
  if (!lockWhole(fd)) {
    const int error = errno;
    ::close(fd);
    if (error == EAGAIN || error == EACCES) return Attempt::Busy;
    return Attempt::Unavailable;  // a file system without such locks
  }
  if (!standsAt(fd, m_path)) {
    ::close(fd);
    return tryOnce();
  }
  m_fd = fd;
  return Attempt::Held;
}

SummaryLock::~SummaryLock() {
  if (m_fd < 0) return;
  ::unlink(m_path.c_str());
  ::close(m_fd);  // closing the file lets the lock go
}

}  // namespace shukei
