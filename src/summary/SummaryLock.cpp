/*
 * Makes the writers of one folder take turns through flock on the folder's own descriptor, and
 * clears leftovers under that lock. The private constructor opens the folder and tries once; the
 * public one goes on to wait() only if that try found the lock taken. The lock lasts until the
 * destructor closes the descriptor.
 */
#include "summary/SummaryLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "text/FileError.h"

namespace shukei {
namespace {

// What StagedFile names its files: "." and the output's name, "." and six of mkstemp's letters.
constexpr std::array<std::string_view, 3> kStagedStems = {".xsummary.xlsx.", ".xsummary.csv.",
                                                          ".xsummary.html."};
constexpr std::size_t kRandomLetters = 6;

bool isMkstempLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isStagedName(std::string_view name) {
  for (const std::string_view stem : kStagedStems) {
    // The length must match exactly: ".xsummary.csv." has 14 characters, so only names of 20 pass.
    if (!name.starts_with(stem) || name.size() != stem.size() + kRandomLetters) continue;
    const std::string_view letters = name.substr(stem.size());
    bool all = true;
    for (const char c : letters) all = all && isMkstempLetter(c);
    if (all) return true;
  }
  return false;
}

}  // namespace

SummaryLock::SummaryLock(const std::string& folder) : m_folder(folder) {
  m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) throw FileError(FileError::Action::Open, folder, errno);
  int result;
  do {
    result = ::flock(m_fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  m_held = result == 0;
  // An error other than EWOULDBLOCK leaves both flags false, so the caller goes on unlocked
  // instead of waiting.
  m_busy = !m_held && errno == EWOULDBLOCK;
}

void SummaryLock::wait() {
  int result;
  do {
    result = ::flock(m_fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  m_held = result == 0;
}

SummaryLock::~SummaryLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing the folder lets the lock go
}

void SummaryLock::removeStaleStaging() const {
  if (!m_held) return;
  // closedir closes the descriptor it was given, so it gets a duplicate and m_fd keeps the lock.
  // The two share one read position, hence the rewind.
  const int listed = ::dup(m_fd);
  if (listed < 0) return;
  DIR* folder = ::fdopendir(listed);
  if (folder == nullptr) {
    ::close(listed);
    return;
  }
  ::rewinddir(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!isStagedName(entry->d_name)) continue;
    struct stat info {};
    // A symbolic link is examined itself, not its target, so it is never taken for a regular file.
    if (::fstatat(m_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      ::unlinkat(m_fd, entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

}  // namespace shukei
