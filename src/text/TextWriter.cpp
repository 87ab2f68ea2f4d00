#include "text/TextWriter.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <random>

#include "process/PendingFiles.h"
#include "text/Encoding.h"
#include "text/FileError.h"
#include "text/PlaceFile.h"
#include "text/Writeback.h"

namespace shukei {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Written bytes are handed to the disk in steps of this size while the file is written.
constexpr off_t kWritebackStep = 2 * 1024 * 1024;

// Writes all of bytes to fd; gives 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Flushes and closes fd; gives 0 or the errno of the failure.
int syncAndClose(int fd) {
  int error = ::fsync(fd) != 0 ? errno : 0;
  // Don't retry close on EINTR: the descriptor is gone either way on Linux.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A file written under a name the caller chose, inside a folder descriptor it owns (or
// AT_FDCWD); removed unless committed, also when a signal ends the process meanwhile.
class FileSink : public ByteSink {
 public:
  FileSink(int fd, std::string path, int folder, std::string written)
      : m_fd(fd),
        m_folder(folder),
        m_path(std::move(path)),
        m_written(std::move(written)),
        m_pending(m_folder, m_written) {}
  ~FileSink() override {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed) ::unlinkat(m_folder, m_written.c_str(), 0);
    m_pending.release();  // before its folder descriptor goes
    if (m_folder >= 0) ::close(m_folder);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void write(std::string_view bytes) override {
    if (const int error = writeAll(m_fd, bytes)) fail(FileError::Action::Write, error);
    m_size += static_cast<off_t>(bytes.size());
    startWriteback();
  }

  void commit() override {
    const int error = syncAndClose(m_fd);
    m_fd = -1;
    if (error != 0) fail(FileError::Action::Write, error);
    putInPlace();
    m_committed = true;
    m_pending.release();
  }

 protected:
  [[noreturn]] void fail(FileError::Action action, int error) const {
    throw FileError(action, m_path, error);
  }
  virtual void putInPlace() {}
  const std::string& path() const { return m_path; }
  const std::string& written() const { return m_written; }
  int folder() const { return m_folder; }

 private:
  // Starts writing the last full steps to the disk without waiting for it, so that the
  // fsync at commit finds little left to do: a large export is written while it is made
  // instead of after. Only a hint; a failure shows at the fsync.
  void startWriteback() {
    if (m_size - m_handedOver < kWritebackStep) return;
    shukei::startWriteback(m_fd, m_handedOver, m_size - m_handedOver);
    m_handedOver = m_size;
  }

  int m_fd;
  int m_folder;            // what m_written is relative to
  off_t m_size = 0;        // bytes written
  off_t m_handedOver = 0;  // bytes whose writing to the disk has been started
  std::string m_path;      // the name errors report
  std::string m_written;   // the file the bytes go to
  PendingFile m_pending;
  bool m_committed = false;
};

// The mode of a file that replaces path: the previous file's permission bits, so that a
// report only its owner could read stays so; else the mode any new file would get (mkstemp
// alone gives 0600).
mode_t replacementMode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  return 0666 & ~currentUmask();
}

// A hidden temporary beside the target, renamed over it at commit.
class ReplacingSink : public FileSink {
 public:
  using FileSink::FileSink;

 protected:
  void putInPlace() override {
    if (::rename(written().c_str(), path().c_str()) != 0) fail(FileError::Action::Create, errno);
  }
};

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& out) : m_out(out) {}
  void write(std::string_view bytes) override { m_out.append(bytes); }
  void commit() override {}

 private:
  std::string& m_out;
};

std::string temporaryTemplate(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

// Creates a new hidden file ".NAME.XXXXXX" (the X random) inside folder, exclusively, with
// the mode any new file gets; gives its descriptor and its name in hidden, or -1 and errno.
int createHiddenAt(int folder, const std::string& name, std::string& hidden) {
  constexpr std::size_t kMostName = 255 - 8;  // room for the dot and ".XXXXXX"
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string slashless = name.substr(name.rfind('/') + 1);
  const std::string stem =
      name.substr(0, name.size() - slashless.size()) + "." + slashless.substr(0, kMostName) + ".";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    hidden = stem;
    for (int i = 0; i < 6; ++i) hidden += kLetters[random() % kLetters.size()];
    const int fd = ::openat(folder, hidden.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EEXIST && errno != EINTR)) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A file written whole under a hidden name beside its own and linked into place at commit,
// never over a file that exists by then: no file is ever seen half written under its name.
class LinkingSink : public FileSink {
 public:
  LinkingSink(int fd, std::string path, int folder, std::string hidden, std::string name)
      : FileSink(fd, std::move(path), folder, std::move(hidden)), m_name(std::move(name)) {}

 protected:
  void putInPlace() override {
    const int error = placeWithoutReplacing(folder(), written().c_str(), m_name.c_str());
    if (error != 0) fail(FileError::Action::Create, error);
  }

 private:
  std::string m_name;  // the name in the folder
};

}  // namespace

std::unique_ptr<ByteSink> replaceFile(const std::string& path) {
  std::string temporary = temporaryTemplate(path);
  const mode_t mode = replacementMode(path);
  const PendingCreation creation;  // until the sink has registered the temporary file
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw FileError(FileError::Action::Create, path, errno);
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    throw FileError(FileError::Action::Create, path, error);
  }
  return std::make_unique<ReplacingSink>(fd, path, AT_FDCWD, std::move(temporary));
}

std::unique_ptr<ByteSink> createNewFile(const std::string& path) {
  return createNewFileAt(AT_FDCWD, path, path);
}

std::unique_ptr<ByteSink> createNewFileAt(int folder, const std::string& name,
                                          const std::string& path) {
  // Refused at once when the name is taken (a link in its place too, wherever it points);
  // the link into place at commit refuses it again, should it be taken meanwhile.
  struct stat existing {};
  if (::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    throw FileError(FileError::Action::Create, path, EEXIST);
  }
  const int ownFolder = folder == AT_FDCWD ? AT_FDCWD : ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (ownFolder == -1) throw FileError(FileError::Action::Create, path, errno);
  const PendingCreation creation;  // until the sink has registered the file
  std::string temporary;
  const int fd = createHiddenAt(ownFolder, name, temporary);
  if (fd < 0) {
    const int error = errno;
    if (ownFolder >= 0) ::close(ownFolder);
    throw FileError(FileError::Action::Create, path, error);
  }
  return std::make_unique<LinkingSink>(fd, path, ownFolder, std::move(temporary), name);
}

std::unique_ptr<ByteSink> stringSink(std::string& out) { return std::make_unique<StringSink>(out); }

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink) : m_sink(std::move(sink)) {
  m_buffer.reserve(kBufferSize + 1024);
}

TextWriter::~TextWriter() = default;

TextWriter& TextWriter::text(std::string_view utf8) {
  encodeCp932(utf8, m_buffer);
  if (m_buffer.size() >= kBufferSize) flush();
  return *this;
}

TextWriter& TextWriter::integer(std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  if (value >= 0) m_buffer.push_back(' ');
  m_buffer.append(digits, result.ptr);
  m_buffer.push_back(' ');
  if (m_buffer.size() >= kBufferSize) flush();
  return *this;
}

TextWriter& TextWriter::encoded(std::string_view bytes) {
  if (m_buffer.size() + bytes.size() < kBufferSize) {
    m_buffer.append(bytes);
  } else {
    flush();
    m_sink->write(bytes);
  }
  return *this;
}

TextWriter& TextWriter::lineEnd() {
  m_buffer.append("\r\n");
  if (m_buffer.size() >= kBufferSize) flush();
  return *this;
}

void TextWriter::commit() {
  flush();
  m_sink->commit();
}

void TextWriter::flush() {
  if (m_buffer.empty()) return;
  m_sink->write(m_buffer);
  m_buffer.clear();
}

}  // namespace shukei
