#pragma once
// A scratch working folder for the fuzz targets: in memory (/dev/shm) when the machine has
// it, so that millions of runs do not wear a disk. Its files are reached through a descriptor
// of the folder, held open: a target does this for every input, and a path built and walked
// each time costs several times the calls themselves.

#include <cstddef>
#include <cstdint>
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

  const std::string& path() const { return m_path; }
  // Removes everything inside the folder, which itself stays.
  void clear() const;
  // Writes a file of the folder (a plain name); aborts when it cannot be written.
  void write(std::string_view name, std::string_view bytes) const;
  // The bytes of a file of the folder; aborts when it cannot be read.
  std::string read(std::string_view name) const;
  // The names of everything in the folder, hidden entries included, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string m_path;
  int m_folder = -1;  // the folder, open for reading its entries
};

// The input of a fuzz target as a string.
std::string bytesOf(const std::uint8_t* data, std::size_t size);

// Stops the run with a finding: prints what was expected and aborts, so libFuzzer keeps
// the input as a crash.
[[noreturn]] void finding(std::string_view what);

}  // namespace shukei::fuzz
