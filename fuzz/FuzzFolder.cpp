#include "FuzzFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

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

void FuzzFolder::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(m_path / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) finding("cannot write the scratch file " + std::string(name));
}

std::string FuzzFolder::read(std::string_view name) const {
  std::ifstream in(m_path / std::string(name), std::ios::binary);
  if (!in) finding("cannot read " + std::string(name));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FuzzFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
    names.push_back(entry.path().filename().string());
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
