#include "tally/TallySplit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "answers/ValueCounts.h"
#include "frame/MessageLog.h"
#include "tally/TallyFile.h"
#include "text/FieldReader.h"
#include "text/FileError.h"
#include "walk/ReadAhead.h"

namespace shukei {
namespace {

constexpr std::size_t kScanBytes = std::size_t{64} * 1024;  // even, as UTF-16 needs
constexpr long kHeaderLines = 4;

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads up to size bytes at offset; fewer only at the end of the file.
std::size_t readAt(int fd, char* buffer, std::size_t size, off_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(FileError::Action::Read, path, errno);
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The bytes [begin, end) of the file, noting whether a double quote is among them.
class PartSource : public ByteSource {
 public:
  PartSource(int fd, off_t begin, off_t end, const std::string& path)
      : m_fd(fd), m_at(begin), m_end(end), m_path(path) {}
  std::size_t read(char* buffer, std::size_t size) override {
    size = std::min(size, static_cast<std::size_t>(m_end - m_at));
    const std::size_t got = readAt(m_fd, buffer, size, m_at, m_path);
    if (std::memchr(buffer, '"', got) != nullptr) m_quoted = true;
    m_at += static_cast<off_t>(got);
    return got;
  }
  bool quoted() const { return m_quoted; }

 private:
  int m_fd;
  off_t m_at;
  off_t m_end;
  const std::string& m_path;
  bool m_quoted = false;
};

// Where the line after the first line feed at or after from begins, or nothing. A line
// feed is no part of another character in code page 932 or UTF-8; in UTF-16 it is the unit
// 0A 00 (little-endian) or 00 0A at an even offset.
std::optional<off_t> lineStartAfter(int fd, off_t from, off_t size, Encoding encoding,
                                    const std::string& path) {
  const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
  const char low = encoding == Encoding::Utf16Be ? '\0' : '\n';
  const char high = encoding == Encoding::Utf16Be ? '\n' : '\0';
  if (wide) from += from % 2;
  char buffer[kScanBytes];
  for (off_t at = from; at < size; at += static_cast<off_t>(kScanBytes)) {
    const std::size_t got = readAt(fd, buffer, kScanBytes, at, path);
    if (!wide) {
      if (const void* feed = std::memchr(buffer, '\n', got)) {
        return at + (static_cast<const char*>(feed) - buffer) + 1;
      }
    } else {
      for (std::size_t i = 0; i + 1 < got; i += 2) {
        if (buffer[i] == low && buffer[i + 1] == high) return at + static_cast<off_t>(i) + 2;
      }
    }
    if (got < kScanBytes) break;
  }
  return std::nullopt;
}

// The starts of the parts after the first, and the file's size at the end.
std::vector<off_t> partBounds(int fd, off_t firstEnd, off_t size, std::size_t part,
                              Encoding encoding, const std::string& path) {
  std::vector<off_t> bounds{firstEnd};
  for (;;) {
    const off_t next = bounds.back() + static_cast<off_t>(part);
    std::optional<off_t> start;
    if (next < size) start = lineStartAfter(fd, next, size, encoding, path);
    if (!start || *start >= size) break;
    bounds.push_back(*start);
  }
  bounds.push_back(size);
  return bounds;
}

// How one part after the first went: its lines, counts, and where it stopped.
struct PartRead {
  long lines = 0;
  bool ended = false;  // at the end marker
  std::optional<Fault> fault;
  PositionCounts counts;
  bool quoted = false;
};

// Checks and counts a part's answer lines as the tally's handler of a whole file does,
// against the pattern of the file's first part.
class PartHandler : public CheckingHandler {
 public:
  PartHandler(std::string_view patternText, PartRead& read)
      : CheckingHandler({&m_unused, &m_unused, &m_unused, &m_unused}, read.counts), m_read(read) {
    pattern(patternText);
  }
  // At the part's end, which is not the file's: what the counter holds back is counted.
  void partEnded() {
    m_closing = true;
    end(m_read.lines);
  }

 private:
  void fileChecked() override { m_read.ended = !m_closing; }
  void ruleBroken(const Fault& fault) override { m_read.fault = fault; }

  PartRead& m_read;
  std::string m_unused;
  bool m_closing = false;
};

PartRead readPart(int fd, off_t begin, off_t end, Encoding encoding, std::string_view patternText,
                  const std::string& path) {
  PartRead read;
  auto source = std::make_unique<PartSource>(fd, begin, end, path);
  const PartSource& part = *source;
  FieldReader reader(std::move(source), encoding);
  PartHandler handler(patternText, read);
  read.lines = readAnswerRange(reader, handler);
  if (!read.ended && !read.fault) handler.partEnded();
  read.quoted = part.quoted();
  return read;
}

// Adds the answers 1 to 9; how many gave none follows from the lines once they are all read.
void addAnswers(PositionCounts& into, const PositionCounts& from) {
  for (int position = 1; position <= kMaxPositions; ++position) {
    for (std::uint8_t value = 1; value <= 9; ++value) {
      if (const std::int64_t n = from.at(position)[value]) into.add(position, value, n);
    }
  }
}

// As the checking handler at the end marker: every answer line of a good file has every
// position, so those of them without an answer there gave none.
void countNoAnswers(PositionCounts& counts, int positions, std::int64_t answerLines) {
  for (int position = 1; position <= positions; ++position) {
    counts.at(position)[0] = answerLines - answered(counts.at(position));
  }
}

// The parts after the first, in order, into file; gives false when a part's start was not
// sure to begin a line.
bool readParts(int fd, const std::vector<off_t>& bounds, Encoding encoding, const Pattern& pattern,
               long lines, const std::string& path, FileState& file, MessageList& messages,
               unsigned workers) {
  const std::size_t parts = bounds.size() - 1;
  const std::string_view patternText = file.patternText;
  ReadAhead<PartRead> ahead(
      parts,
      [&](std::size_t k) {
        return
            [&, k] { return readPart(fd, bounds[k], bounds[k + 1], encoding, patternText, path); };
      },
      workers);
  for (std::size_t k = 0; k < parts; ++k) {
    PartRead read = ahead.take();
    addAnswers(file.stats, read.counts);
    if (read.fault) {
      read.fault->line += lines;
      reportTallyFault(path, *read.fault, file, messages);
      return true;
    }
    if (read.ended) {
      countNoAnswers(file.stats, pattern.count, lines + read.lines - 1 - kHeaderLines);
      return true;
    }
    lines += read.lines;
    // A double quote may open a field that runs on over the part's end.
    if (read.quoted && k + 1 < parts) return false;
  }
  reportTallyFault(path, Fault{Rule::NoEndMarker, lines + 1, 1, 0, {}, 0}, file, messages);
  return true;
}

}  // namespace

bool readTallySplit(const std::string& path, std::string_view loweredName, RunState& run,
                    FileState& file, MessageList& messages, unsigned workers,
                    const SplitSizes& sizes) {
  if (workers == 0) return false;
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) < sizes.least) {
    return false;
  }
  const off_t size = info.st_size;
  char start[kDetectionWindow];
  const std::size_t got = readAt(fd.get(), start, sizeof start, 0, path);
  // The encoding is chosen from the file's start, as reading it whole chooses it; the parts
  // are read in it, the first one after its byte-order mark.
  const std::string_view startBytes(start, got);
  const Encoding encoding = detectEncoding(startBytes, got < sizeof start);
  const auto mark = static_cast<off_t>(byteOrderMarkSize(startBytes));
  const std::optional<off_t> firstEnd =
      lineStartAfter(fd.get(), static_cast<off_t>(sizes.first), size, encoding, path);
  if (!firstEnd) return false;

  // Everything goes to a copy of the run, the file and the messages until the file is known
  // to be read as a whole would read it.
  RunState splitRun = run;
  FileState split;
  split.reset(std::string(loweredName));
  MessageLog log;
  log.addMessage(split.fileName);
  auto source = std::make_unique<PartSource>(fd.get(), mark, *firstEnd, path);
  const PartSource& first = *source;
  FieldReader reader(std::move(source), encoding);
  const std::optional<long> lines = readTallyStart(reader, path, splitRun, split, log);
  if (lines) {
    if (*lines < kHeaderLines || first.quoted() || !splitRun.pattern) return false;
    const std::vector<off_t> bounds =
        partBounds(fd.get(), *firstEnd, size, sizes.part, encoding, path);
    try {
      if (!readParts(fd.get(), bounds, encoding, *splitRun.pattern, *lines, path, split, log,
                     workers)) {
        return false;
      }
    } catch (const FileError&) {
      log.replayInto(messages);  // the file's name, as reading it whole had shown
      throw;
    }
  }
  run = splitRun;
  file = std::move(split);
  log.replayInto(messages);
  return true;
}

}  // namespace shukei
