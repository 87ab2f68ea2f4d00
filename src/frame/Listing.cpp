#include "frame/Listing.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "text/FileError.h"
#include "text/Text.h"

namespace shukei {
namespace {

bool isListedFile(const std::filesystem::directory_entry& entry) {
  std::error_code ignored;
  // is_regular_file follows a link, so a link to a file is listed and a broken link is not.
  return entry.is_regular_file(ignored);
}

bool isListedFolder(const std::filesystem::directory_entry& entry) {
  std::error_code ignored;
  return entry.is_directory(ignored);
}

}  // namespace

bool listingOrder(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ in case only still have one fixed order
}

namespace {

// The names of the entries that pass the filter, hidden ones left out, in listing order.
std::vector<std::string> listEntries(const std::string& folder,
                                     bool (*listed)(const std::filesystem::directory_entry&)) {
  std::error_code error;
  // The folder's bytes as char8_t text: the system takes them as they are, names that are
  // not UTF-8 too (u8path, which did the same, is deprecated).
  const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
  std::filesystem::directory_iterator it(path, error);
  if (error) throw FileError(FileError::Action::List, folder, error.value());
  std::vector<std::string> names;
  for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (listed(*it)) names.push_back(std::move(name));
  }
  if (error) throw FileError(FileError::Action::List, folder, error.value());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return listingOrder(a, b); });
  return names;
}

}  // namespace

std::vector<std::string> listFolder(const std::string& folder) {
  return listEntries(folder, isListedFile);
}

std::vector<std::string> listSubfolders(const std::string& folder) {
  return listEntries(folder, isListedFolder);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace shukei
