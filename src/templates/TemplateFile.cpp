#include "templates/TemplateFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "answers/FieldReader.h"
#include "answers/Text.h"
#include "answers/TextWriter.h"
#include "frame/FileError.h"
#include "frame/Listing.h"

namespace shukei {
namespace {

constexpr std::string_view kEndMarker = "/end";
// Lines 1 to 3 of a template: each prefix followed by a field of the class list.
constexpr std::string_view kCopiedPrefixes[] = {"c=", "t=", "n="};

std::string withSlashes(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasParentPart(std::string_view name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool leavesFolder(std::string_view name) {
  if (!name.empty() && name.front() == '/') return true;
  if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') return true;
  return hasParentPart(name);
}

bool parentIsFolder(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(std::filesystem::path(path).parent_path(), ignored);
}

}  // namespace

std::string zeroRow(std::string_view pattern) {
  std::string row;
  row.reserve(pattern.size());
  for (char c : pattern) {
    if (isSeparator(c)) {
      row += c;
    } else if (startsCharacter(c)) {
      row += '0';
    }
  }
  return row;
}

Target checkTarget(std::string_view folder, std::string_view fileName) {
  const std::string name = withSlashes(fileName);
  if (leavesFolder(name)) return {TargetState::Outside, {}, 0};
  Target target{TargetState::Exists, joinPath(folder, name), 0};
  try {
    openFileSource(target.path);
  } catch (const FileError& error) {
    // A missing sub-folder also gives "not found", but then the file could not be created.
    const bool notFound = error.errorNumber() == ENOENT && parentIsFolder(target.path);
    target.state = notFound ? TargetState::Missing : TargetState::Uncheckable;
    target.errorNumber = error.errorNumber();
  }
  return target;
}

Written writeTemplate(const std::string& path, ClassList& list, std::string_view pattern,
                      std::string_view zero) {
  std::unique_ptr<ByteSink> sink;
  try {
    sink = createNewFile(path);
  } catch (const FileError& error) {
    if (error.errorNumber() == EEXIST) return Written::Exists;
    throw;
  }
  TextWriter writer(std::move(sink));
  for (const std::string_view prefix : kCopiedPrefixes) {
    writer.text(prefix);
    if (!list.copyField(writer)) return Written::Incomplete;  // the file goes with its writer
    writer.lineEnd();
  }
  writer.text("x=").text(pattern).lineEnd();
  writer.text(zero).lineEnd();
  writer.text(kEndMarker).lineEnd();
  writer.commit();
  return Written::Created;
}

}  // namespace shukei
