/*
 * Gives each test its own folder and reads and writes files there byte for byte. Text is put
 * together as UTF-8 and turned into code page 932 as a last step, so callers pass UTF-8 to the
 * builders. The listing helpers return sorted results, which makes two of them comparable with ==.
 */
#include "support/TestFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "text/Encoding.h"

namespace shukei::test {

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  do {
    // create_directory gives false when the name is already there, so another number is tried and
    // no existing folder is taken over. Other failures throw.
    m_path = base / ("shukei-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(m_path));
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the folder's permissions, which would keep remove_all from emptying
  // it. Both calls take an error code because a destructor must not throw.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view bytes) const {
  const auto file = m_path / std::string(name);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string TempDir::read(std::string_view name) const {
  return readBytes(m_path / std::string(name));
}

bool TempDir::exists(std::string_view name) const {
  return std::filesystem::exists(m_path / std::string(name));
}

std::string cp932(std::string_view utf8) {
  std::string out;
  encodeCp932(utf8, out);
  return out;
}

std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string answerFile(std::string_view pattern, std::string_view answerLine, std::size_t lines,
                       std::size_t brokenAt, std::string_view brokenLine) {
  std::string text = crlf({"c=1年1組", "t=アンケート", "n=担任"});
  text += "x=";
  text += pattern;
  text += "\r\n";
  // Counts from 1, so a brokenAt of 0 matches no line. With 9 lines and brokenAt 7, six good lines
  // come before the broken one and two after it.
  for (std::size_t i = 1; i <= lines; ++i) {
    text += i == brokenAt ? brokenLine : answerLine;
    text += "\r\n";
  }
  text += "/end\r\n";
  return cp932(text);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Links are tested first because is_regular_file and is_directory follow them: a link to a
    // file would otherwise be recorded as that file's bytes.
    if (entry.is_symlink()) {
      files[name] = "<link " + std::filesystem::read_symlink(entry.path()).string() + ">";
    } else if (entry.is_regular_file()) {
      files[name] = readBytes(entry.path());
    } else {
      // Special entries such as pipes are only named, since opening one to read could block.
      files[name] = entry.is_directory() ? "<folder>" : "<special>";
    }
  }
  return files;
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path dataPath(std::string_view name) {
  const char* root = std::getenv("SHUKEI_TEST_DATA");
  // Without the variable the path is relative, so it depends on the working directory of the test
  // run.
  return std::filesystem::path(root ? root : "tests/data") / std::string(name);
}

}  // namespace shukei::test
