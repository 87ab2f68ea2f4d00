#include "templates/TemplateFile.h"

#include <cerrno>

#include "answers/Rules.h"
#include "files/FileError.h"
#include "frame/Listing.h"
#include "text/FieldReader.h"
#include "text/Text.h"
#include "text/TextWriter.h"

namespace shukei {
namespace {

constexpr std::string_view kEndMarker = "/end";
// Lines 1 to 3 of a template are each its prefix and a field of the class list, line 4 the
// pattern's.
constexpr int kCopiedLines = 3;
constexpr int kPatternLine = 4;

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

namespace {

// Whether a file name holds a byte below 0x20 or 0x7F: such a name would be cut at a NUL, or
// carry a terminal's control sequence.
bool hasControlCharacter(std::string_view fileName) {
  for (const char c : fileName) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

Target checkTarget(std::string_view folder, std::string_view fileName) {
  if (hasControlCharacter(fileName)) return {TargetState::ControlCharacter, {}, 0, {}, {}};
  const std::string name = withSlashes(fileName);
  if (leavesFolder(name)) return {TargetState::Outside, {}, 0, {}, {}};
  const std::size_t slash = name.rfind('/');
  const std::string inFolder = slash == std::string::npos ? std::string() : name.substr(0, slash);
  Target target{TargetState::Uncheckable, joinPath(folder, name), 0, {}, name.substr(slash + 1)};
  TargetFolder place = openTargetFolder(std::string(folder), inFolder);
  if (place.place == FolderPlace::Outside) return {TargetState::Outside, {}, 0, {}, {}};
  if (place.place == FolderPlace::Failed) {
    target.errorNumber = place.errorNumber;
    return target;
  }
  if (target.name.empty()) {  // the name of a folder: "sub\" or nothing at all
    target.errorNumber = EISDIR;
    return target;
  }
  try {
    openFileSourceAt(place.handle.fd(), target.name, target.path);
    target.state = TargetState::Exists;
  } catch (const FileError& error) {
    target.errorNumber = error.errorNumber();
    if (error.errorNumber() == ENOENT) target.state = TargetState::Missing;
  }
  target.folder = std::move(place.handle);
  return target;
}

Written writeTemplate(const Target& target, ClassList& list, std::string_view pattern,
                      std::string_view zero) {
  std::unique_ptr<ByteSink> sink;
  try {
    sink = createNewFileAt(target.folder.fd(), target.name, target.path);
  } catch (const FileError& error) {
    if (error.errorNumber() == EEXIST) return Written::Exists;
    throw;
  }
  TextWriter writer(std::move(sink));
  for (int line = 1; line <= kCopiedLines; ++line) {
    writer.text(headerPrefix(line));
    if (!list.copyField(writer)) return Written::Incomplete;  // the file goes with its writer
    writer.lineEnd();
  }
  writer.text(headerPrefix(kPatternLine)).text(pattern).lineEnd();
  writer.text(zero).lineEnd();
  writer.text(kEndMarker).lineEnd();
  try {
    writer.commit();
  } catch (const FileError& error) {  // made by someone else while this one was written
    if (error.errorNumber() == EEXIST) return Written::Exists;
    throw;
  }
  return Written::Created;
}

}  // namespace shukei
