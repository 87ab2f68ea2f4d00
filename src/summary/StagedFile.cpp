#include "summary/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "process/PendingFiles.h"
#include "text/FileError.h"

namespace shukei {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string temporaryTemplate(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, start) + "." + path.substr(start) + ".XXXXXX";
}

}  // namespace

StagedFile::StagedFile(std::string path)
    : m_path(std::move(path)), m_temporary(temporaryTemplate(m_path)) {
  {
    const PendingCreation creation;  // until the temporary file is registered
    m_fd = ::mkstemp(m_temporary.data());
    if (m_fd < 0) throw FileError(FileError::Action::Create, m_path, errno);
    m_pending.emplace(AT_FDCWD, m_temporary);
  }
  // mkstemp gives 0600; an output keeps the permission bits of the file it replaces (a page
  // only its owner could read stays so), a new one gets the mode any new file would.
  struct stat previous {};
  if (::stat(m_path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
    ::fchmod(m_fd, previous.st_mode & 0777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);
  }
}

StagedFile::~StagedFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed) ::unlink(m_temporary.c_str());
}  // m_pending leaves the table only now, once the file is gone

void StagedFile::write(std::string_view bytes) {
  m_buffer.append(bytes);
  if (m_buffer.size() >= kBufferSize) flush();
}

void StagedFile::flush() {
  std::string_view rest = m_buffer;
  while (!rest.empty()) {
    const ssize_t written = ::write(m_fd, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(FileError::Action::Write, m_path, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  m_buffer.clear();
}

void StagedFile::finish() {
  flush();
  int error = ::fsync(m_fd) != 0 ? errno : 0;
  // Don't retry close on EINTR: the descriptor is gone either way on Linux.
  if (::close(m_fd) != 0 && error == 0) error = errno;
  m_fd = -1;
  if (error != 0) throw FileError(FileError::Action::Write, m_path, error);
}

void StagedFile::commit() {
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    throw FileError(FileError::Action::Create, m_path, errno);
  }
  m_committed = true;
  m_pending.reset();
}

void commitAll(std::initializer_list<StagedFile*> files) {
  for (StagedFile* file : files) file->finish();
  // A folder in an output's place would refuse the rename after others had been made.
  for (StagedFile* file : files) {
    struct stat status {};
    if (::stat(file->path().c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      throw FileError(FileError::Action::Create, file->path(), EISDIR);
    }
  }
  for (StagedFile* file : files) file->commit();
}

}  // namespace shukei
