#pragma once
// A scratch working folder for the fuzz targets: in memory (/dev/shm) when the machine has
// it, so that millions of runs do not wear a disk; emptied before every input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shukei::fuzz {

class FuzzFolder {
 public:
  // Creates a fresh folder whose name holds tag and the process id.
  explicit FuzzFolder(std::string_view tag);
  ~FuzzFolder();
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  std::string path() const { return m_path.string(); }
  // Removes everything inside the folder, which itself stays.
  void clear() const;
  void write(std::string_view name, std::string_view bytes) const;
  // The bytes of a file of the folder; aborts when it cannot be read.
  std::string read(std::string_view name) const;
  // The names of everything in the folder, hidden entries included, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path m_path;
};

// The input of a fuzz target as a string.
std::string bytesOf(const std::uint8_t* data, std::size_t size);

// Stops the run with a finding: prints what was expected and aborts, so libFuzzer keeps
// the input as a crash.
[[noreturn]] void finding(std::string_view what);

}  // namespace shukei::fuzz
