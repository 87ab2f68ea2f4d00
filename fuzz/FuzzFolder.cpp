/*
 * Sets up one directory per tag and process, opens it once, and lets write(), read() and entries()
 * work relative to that descriptor, while clear() and the destructor go by the path. clear()
 * removes only what lies inside, so the descriptor stays valid from one input to the next. A
 * failed open, read, write or listing ends in finding(), which aborts, so callers have no error
 * result to check.
 */
#include "FuzzFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace shukei::fuzz {
namespace {

std::filesystem::path scratchBase() {
  std::error_code error;
  const std::filesystem::path shm = "/dev/shm";
  if (std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
  return std::filesystem::temp_directory_path();
}

// A plain name as the system calls take it, without a string made for it.
class CName {
 public:
  explicit CName(std::string_view name) {
    // The longest name is 255 bytes, as one of the 256 is kept for the closing NUL. finding() does
    // not return, so the copy below cannot overrun the array.
    if (name.empty() || name.size() >= m_name.size()) finding("a scratch file name out of range");
    std::copy(name.begin(), name.end(), m_name.begin());
    m_name[name.size()] = '\0';
  }
  const char* get() const { return m_name.data(); }

 private:
  std::array<char, 256> m_name{};
};

}  // namespace

FuzzFolder::FuzzFolder(std::string_view tag)
    : m_path((scratchBase() / ("shukei-fuzz-" + std::string(tag) + "-" + std::to_string(getpid())))
                 .string()) {
  // Clears what an earlier process with the same id may have left. This has to come before the
  // open: a descriptor of a removed directory could create no files.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
  m_folder = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_folder < 0) finding("cannot open the scratch folder");
}

FuzzFolder::~FuzzFolder() {
  ::close(m_folder);
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void FuzzFolder::clear() const {
  for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
    std::filesystem::remove_all(entry.path());
  }
}

void FuzzFolder::write(std::string_view name, std::string_view bytes) const {
  const int fd =
      ::openat(m_folder, CName(name).get(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) finding("cannot write the scratch file " + std::string(name));
  // One call may take fewer bytes than asked, so the rest follows from done. Empty bytes skip the
  // loop and leave an empty file.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) finding("cannot write the scratch file " + std::string(name));
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string FuzzFolder::read(std::string_view name) const {
  const int fd = ::openat(m_folder, CName(name).get(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) finding("cannot read " + std::string(name));
  // Read into a string of the file's size, one byte more to see the end in the same call.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t done = 0;
  for (;;) {
    // A 10-byte file gets 11 bytes of room: the first read gives 10, the next asks for 1 and gets
    // 0, the end. If the file grew and filled the room, a read of size 0 would look like the end,
    // hence the doubling.
    if (done == bytes.size()) bytes.resize(2 * bytes.size());
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) finding("cannot read " + std::string(name));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

std::vector<std::string> FuzzFolder::entries() const {
  // The held descriptor, read again from its start, with a buffer on the stack: opendir
  // would allocate one of 32 KiB for every listing.
  if (::lseek(m_folder, 0, SEEK_SET) != 0) finding("cannot list the scratch folder");
  std::vector<std::string> names;
  alignas(dirent64) std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t got = ::getdents64(m_folder, buffer.data(), buffer.size());
    if (got < 0) finding("cannot list the scratch folder");
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      const std::string_view entryName = entry->d_name;
      if (entryName != "." && entryName != "..") names.emplace_back(entryName);
      // Records vary in length with their names, so each one tells where the next begins.
      at += entry->d_reclen;
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void finding(std::string_view what) {
  std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace shukei::fuzz
