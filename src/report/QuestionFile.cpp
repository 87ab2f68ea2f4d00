#include "report/QuestionFile.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>

#include "answers/Rules.h"
#include "text/Encoding.h"
#include "text/FieldReader.h"
#include "text/FileError.h"

namespace shukei {
namespace {

// Far beyond 99 lines of question text.
constexpr std::size_t kMostBytes = std::size_t{1024} * 1024;
// A question per digit position, with room for a labels line before each.
constexpr std::size_t kMostLines = 2 * static_cast<std::size_t>(kMaxPositions);

// The first bytes of the source, at most kMostBytes: questions stand at its start.
std::string readStart(ByteSource& source) {
  std::string bytes;
  char chunk[64 * 1024];
  while (bytes.size() < kMostBytes) {
    const std::size_t got = source.read(chunk, sizeof chunk);
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return bytes;
}

}  // namespace

std::vector<std::string> readQuestions(const std::string& path, bool mustExist) {
  std::unique_ptr<ByteSource> source;
  try {
    // A link could publish any file the user may read (/etc/shadow, for root) in the page.
    source = openFileSourceAt(AT_FDCWD, path, path, false);
  } catch (const FileError& error) {
    if (!mustExist && error.errorNumber() == ENOENT) return {};
    throw;
  }
  std::string bytes = readStart(*source);
  const bool whole = bytes.size() < kMostBytes;
  Decoder decoder(detectEncoding(std::string_view(bytes).substr(0, kDetectionWindow),
                                 whole && bytes.size() <= kDetectionWindow));
  std::string_view raw = bytes;
  raw.remove_prefix(byteOrderMarkSize(raw));
  std::string text;
  decoder.decode(raw, text);
  decoder.finish(text);
  std::vector<std::string> questions;
  std::size_t at = 0;
  while (at < text.size() && questions.size() < kMostLines) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    questions.push_back(text.substr(at, end - at));
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return questions;
}

}  // namespace shukei
