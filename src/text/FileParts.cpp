/*
 * Cuts an open file into byte ranges that begin just after a line feed, and gives a range a field
 * reader of its own. openCuttable yields the descriptor, size and encoding the rest work from;
 * partBounds places each cut with lineStartAfter, and two neighbouring bounds are the begin and
 * end for partReader. Reads name their offset through pread and leave the descriptor's position
 * alone, so several readers can share it. The CuttableFile must outlive those readers, which hold
 * only its descriptor number.
 */
#include "text/FileParts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "files/FileError.h"

namespace shukei {
namespace {

constexpr std::size_t kScanBytes = std::size_t{64} * 1024;  // even, as UTF-16 needs
// A line end is mostly near where a scan for one starts: its first read is this small, each
// after it twice as large, up to kScanBytes (all even).
constexpr std::size_t kFirstScan = 512;

// Reads up to size bytes at offset; fewer only at the end of the file.
std::size_t readAt(int fd, char* buffer, std::size_t size, off_t offset, const std::string& path) {
  std::size_t done = 0;
  // pread may give less than asked before the end, so it is repeated; callers take a short count
  // as the end of the file.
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

}  // namespace

std::optional<CuttableFile> openCuttable(const std::string& path, std::size_t least) {
  CuttableFile cut;
  // O_NONBLOCK keeps the open from waiting on a FIFO, which fstat then rules out.
  cut.file = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!cut.file.valid() || ::fstat(cut.file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) < least) {
    return std::nullopt;
  }
  cut.size = info.st_size;
  // The encoding is chosen from the file's start, as the field reader of the whole file
  // chooses it.
  char start[kDetectionWindow];
  const std::size_t got = readAt(cut.file.fd(), start, sizeof start, 0, path);
  const std::string_view bytes(start, got);
  cut.encoding = detectEncoding(bytes, got < sizeof start);
  cut.mark = static_cast<off_t>(byteOrderMarkSize(bytes));
  return cut;
}

std::optional<off_t> lineStartAfter(const CuttableFile& file, off_t from, const std::string& path) {
  const bool wide = file.encoding == Encoding::Utf16Le || file.encoding == Encoding::Utf16Be;
  const char low = file.encoding == Encoding::Utf16Be ? '\0' : '\n';
  const char high = file.encoding == Encoding::Utf16Be ? '\n' : '\0';
  // Units are compared in pairs from an even offset: 7 becomes 8, or each pair would straddle two
  // characters.
  if (wide) from += from % 2;
  char buffer[kScanBytes];
  std::size_t want = kFirstScan;
  // The step is the size just read, doubled only afterwards: from 0 the reads are 512 bytes at 0,
  // 1024 at 512, 2048 at 1536.
  for (off_t at = from; at < file.size; at += static_cast<off_t>(want)) {
    if (at != from) want = std::min(2 * want, kScanBytes);
    const std::size_t got = readAt(file.file.fd(), buffer, want, at, path);
    if (!wide) {
      if (const void* feed = std::memchr(buffer, '\n', got)) {
        return at + (static_cast<const char*>(feed) - buffer) + 1;
      }
    } else {
      for (std::size_t i = 0; i + 1 < got; i += 2) {
        if (buffer[i] == low && buffer[i + 1] == high) return at + static_cast<off_t>(i) + 2;
      }
    }
    if (got < want) break;
  }
  return std::nullopt;
}

bool holdsLineEnds(const CuttableFile& file, off_t begin, off_t end, std::size_t least,
                   const std::string& path) {
  std::size_t found = 0;
  char buffer[kScanBytes];
  for (off_t at = begin; at < end && found < least; at += static_cast<off_t>(kScanBytes)) {
    const std::size_t wanted = std::min(kScanBytes, static_cast<std::size_t>(end - at));
    const std::size_t got = readAt(file.file.fd(), buffer, wanted, at, path);
    const char* const stop = buffer + got;
    // CR LF counts twice, and half of a UTF-16 character can match too, so only a false result is
    // certain.
    for (const char c : {'\n', '\r', ','}) {  // memchr passes over a long line quickly
      const char* p = buffer;
      while (found < least && (p = static_cast<const char*>(std::memchr(
                                   p, c, static_cast<std::size_t>(stop - p)))) != nullptr) {
        ++found;
        ++p;
      }
    }
    if (got < wanted) break;
  }
  return found >= least;
}

std::vector<off_t> partBounds(const CuttableFile& file, off_t begin, std::size_t part,
                              const std::string& path) {
  std::vector<off_t> bounds{begin};
  for (;;) {
    const off_t next = bounds.back() + static_cast<off_t>(part);
    std::optional<off_t> start;
    if (next < file.size) start = lineStartAfter(file, next, path);
    // A line feed that ends the file starts no part. With part 100, line feeds at 104 and 210 and
    // size 211, the bounds are 0, 105, 211.
    if (!start || *start >= file.size) break;
    bounds.push_back(*start);
  }
  bounds.push_back(file.size);
  return bounds;
}

std::size_t PartSource::read(char* buffer, std::size_t size) {
  size = std::min(size, static_cast<std::size_t>(m_end - m_at));
  const std::size_t got = readAt(m_fd, buffer, size, m_at, m_path);
  // Set as bytes are read, ahead of the fields taken from them; it covers the whole part only once
  // all of it is read.
  if (std::memchr(buffer, '"', got) != nullptr) m_quoted = true;
  m_at += static_cast<off_t>(got);
  return got;
}

FieldReader partReader(const CuttableFile& file, off_t begin, off_t end, const std::string& path,
                       const PartSource** source) {
  // The reader owns the part, so *source is valid only while that reader's state lives; path is
  // held by reference and must outlive it too.
  auto part = std::make_unique<PartSource>(file.file.fd(), begin, end, path);
  *source = part.get();
  return FieldReader(std::move(part), file.encoding);
}

}  // namespace shukei
