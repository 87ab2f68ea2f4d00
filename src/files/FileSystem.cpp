#include "files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <random>

#include "files/FileError.h"
#include "files/OpenRead.h"

namespace shukei {

const int kCurrentFolder = AT_FDCWD;

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

int UniqueFd::reset() {
  if (m_fd < 0) return 0;
  // Don't retry close on EINTR: the descriptor is gone either way on Linux.
  const int error = ::close(m_fd) != 0 ? errno : 0;
  m_fd = -1;
  return error;
}

int openForReading(int folder, const std::string& name, bool followLink, UniqueFd& file,
                   std::uint64_t& size) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  mode_t mode = 0;
  std::uint64_t bytes = 0;
  const int fd = openWithStatus(folder, name.c_str(), flags, mode, bytes);
  if (fd < 0 && errno == ELOOP && !followLink) return kNotRegularFile;
  if (fd < 0) return errno;
  UniqueFd opened(fd);
  if (S_ISDIR(mode)) return EISDIR;
  // A FIFO may never end, a device may never stop giving bytes.
  if (!S_ISREG(mode)) return kNotRegularFile;
  file = std::move(opened);
  size = bytes;
  return 0;
}

int sizeOf(const std::string& path, std::uint64_t& size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

int readSome(const UniqueFd& file, char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t read = ::read(file.fd(), buffer, size);
    if (read >= 0) {
      got = static_cast<std::size_t>(read);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int openFolder(int folder, const std::string& name, UniqueFd& opened) {
  int fd;
  // O_PATH: only looked at and named from, never read, so no right to read it is needed.
  do {
    fd = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  opened = UniqueFd(fd);
  return 0;
}

int duplicate(int fd, UniqueFd& copy) {
  const int second = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (second < 0) return errno;
  copy = UniqueFd(second);
  return 0;
}

int identify(int fd, FileIdentity& identity) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  identity = {info.st_dev, info.st_ino};
  return 0;
}

namespace {

// A random number for the letters of a hidden name. std::random_device only seeds a generator
// of the thread: set up for every file it costs more than creating a small file, a virtual
// machine answering its questions to the processor. A child made by fork draws what its
// parent draws, which at worst costs another attempt, as any name taken does.
std::uint32_t randomNumber() {
  thread_local std::minstd_rand engine(std::random_device{}());
  return static_cast<std::uint32_t>(engine());
}

}  // namespace

int createHidden(int folder, const std::string& name, std::string& hidden, UniqueFd& file,
                 std::string_view mark) {
  const std::size_t kMostName = 255 - 7 - mark.size();  // room for the mark and ".XXXXXX"
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t slashless = name.rfind('/') + 1;  // 0 without a folder part
  hidden.assign(name, 0, slashless);
  hidden += mark;
  hidden.append(name, slashless, kMostName);
  hidden += '.';
  const std::size_t stem = hidden.size();
  for (int attempt = 0; attempt < 100; ++attempt) {
    hidden.resize(stem);
    for (int i = 0; i < 6; ++i) hidden += kLetters[randomNumber() % kLetters.size()];
    const int fd = ::openat(folder, hidden.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file = UniqueFd(fd);
      return 0;
    }
    if (errno != EEXIST && errno != EINTR) return errno;
  }
  return EEXIST;
}

int copyModeOf(int folder, const std::string& name, const UniqueFd& file) {
  struct stat previous {};
  if (::fstatat(folder, name.c_str(), &previous, 0) != 0 || !S_ISREG(previous.st_mode)) return 0;
  return ::fchmod(file.fd(), previous.st_mode & 0777) != 0 ? errno : 0;
}

int writeAll(const UniqueFd& file, std::initializer_list<std::string_view> pieces) {
  std::array<iovec, 4> vectors{};
  std::size_t count = 0;
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;
    if (count == vectors.size()) return EINVAL;
    // writev only reads the pieces; its structure has no const.
    vectors[count++] = {const_cast<char*>(piece.data()), piece.size()};
  }
  iovec* next = vectors.data();
  while (count > 0) {
    const ssize_t written = ::writev(file.fd(), next, static_cast<int>(count));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write stops anywhere: the pieces written are passed, the next is cut.
    auto left = static_cast<std::size_t>(written);
    while (count > 0 && left >= next->iov_len) {
      left -= next->iov_len;
      ++next;
      --count;
    }
    if (count > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + left;
      next->iov_len -= left;
    }
  }
  return 0;
}

int syncAndClose(UniqueFd& file) {
  const int error = ::fsync(file.fd()) != 0 ? errno : 0;
  const int closed = file.reset();
  return error != 0 ? error : closed;
}

namespace {
std::atomic<RenameFault> g_renameFault{nullptr};
}  // namespace

void setRenameFault(RenameFault fault) { g_renameFault.store(fault); }

int renameOver(int folder, const std::string& hidden, const std::string& name) {
  if (const RenameFault fault = g_renameFault.load()) {
    if (const int error = fault(hidden, name)) return error;
  }
  return ::renameat(folder, hidden.c_str(), folder, name.c_str()) != 0 ? errno : 0;
}

int linkAt(int folder, const std::string& name, const std::string& link) {
  return ::linkat(folder, name.c_str(), folder, link.c_str(), 0) != 0 ? errno : 0;
}

int statusAt(int folder, const std::string& name, EntryStatus& status) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  status.identity = {info.st_dev, info.st_ino};
  status.regular = S_ISREG(info.st_mode);
  status.names = info.st_nlink;
  return 0;
}

int createDurable(int folder, const std::string& name, std::string_view bytes) {
  const int fd =
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  UniqueFd file(fd);
  if (const int error = writeAll(file, {bytes})) return error;
  return syncAndClose(file);
}

int syncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  UniqueFd folder(fd);
  // A file system that cannot sync a folder (EINVAL) keeps its names as it can.
  if (::fsync(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

void removeQuietly(int folder, const std::string& name) { ::unlinkat(folder, name.c_str(), 0); }

int listNames(const std::string& path, std::vector<std::string>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return errno;
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error = errno;
  ::closedir(folder);
  return error;
}

bool existsAt(int folder, const std::string& name) {
  struct stat existing {};
  return ::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isFolderAt(int folder, const std::string& name) {
  struct stat status {};
  return ::fstatat(folder, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace shukei
