#include "FuzzFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace shukei::fuzz {
namespace {

std::filesystem::path scratchBase() {
  std::error_code error;
  const std::filesystem::path shm = "/dev/shm";
  if (std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
  return std::filesystem::temp_directory_path();
}

}  // namespace

FuzzFolder::FuzzFolder(std::string_view tag)
    : m_path(scratchBase() / ("shukei-fuzz-" + std::string(tag) + "-" + std::to_string(getpid()))) {
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

FuzzFolder::~FuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void FuzzFolder::clear() const {
  for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
    std::filesystem::remove_all(entry.path());
  }
}

// The files go through plain system calls: a fuzz target does this for every input, and the
// streams of the standard library cost several times as many calls.
void FuzzFolder::write(std::string_view name, std::string_view bytes) const {
  const std::string path = (m_path / std::string(name)).string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) finding("cannot write the scratch file " + std::string(name));
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) finding("cannot write the scratch file " + std::string(name));
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string FuzzFolder::read(std::string_view name) const {
  const std::string path = (m_path / std::string(name)).string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) finding("cannot read " + std::string(name));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) finding("cannot read " + std::string(name));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::vector<std::string> FuzzFolder::entries() const {
  std::vector<std::string> names;
  DIR* dir = ::opendir(m_path.c_str());
  if (dir == nullptr) finding("cannot list the scratch folder");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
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
