#pragma once
// A temporary folder per test, and byte-exact file helpers. Fixtures are written as UTF-8 in
// the test source and stored in code page 932 with cp932(), as teachers' files are.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace shukei::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string str() const { return m_path.string(); }
  // Writes bytes to name (sub-folders created as needed) and gives its path.
  std::filesystem::path write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path m_path;
};

// The code page 932 bytes of a UTF-8 text.
std::string cp932(std::string_view utf8);

// Lines joined with CR LF after each.
std::string crlf(std::initializer_list<std::string_view> lines);

// An answer file in code page 932: the four header lines with the MAX pattern, `lines`
// copies of the answer line, then "/end". When brokenAt is not 0, that copy (from 1) is
// replaced by brokenLine.
std::string answerFile(std::string_view pattern, std::string_view answerLine, std::size_t lines,
                       std::size_t brokenAt = 0, std::string_view brokenLine = {});

// The bytes of a file; throws std::runtime_error when it cannot be read.
std::string readBytes(const std::filesystem::path& path);

// The names in a folder, hidden ones (a report's temporary file) included, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// Every entry below folder, hidden ones included and links not followed, by its path in the
// folder, with its bytes (or what kind it is): to tell afterwards that nothing changed.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

// A file of tests/data (SHUKEI_TEST_DATA).
std::filesystem::path dataPath(std::string_view name);

}  // namespace shukei::test
