#pragma once
// A large file cut at line ends into parts that threads can read at once: a line feed is
// no part of another character in code page 932 or UTF-8, and in UTF-16 it is the unit
// 0A 00 (little-endian) or 00 0A at an even offset, so a part that begins after one begins
// at a character.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/FileSystem.h"
#include "text/Encoding.h"
#include "text/FieldReader.h"

namespace shukei {

// An open answer file large enough to be cut, with the encoding reading it whole chooses.
struct CuttableFile {
  UniqueFd file;
  off_t size = 0;
  Encoding encoding = Encoding::Cp932;
  off_t mark = 0;  // the byte-order mark's size: the text begins after it
};

// The regular file at path when it has at least least bytes; nothing otherwise, or when it
// cannot be opened (reading it whole then tells why). Throws FileError on a failed read.
std::optional<CuttableFile> openCuttable(const std::string& path, std::size_t least);

// Where the line after the first line feed at or after from begins, or nothing. Throws
// FileError.
std::optional<off_t> lineStartAfter(const CuttableFile& file, off_t from, const std::string& path);

// Whether the bytes [begin, end) hold at least `least` bytes that can end a line or a field
// (a line feed, a carriage return, a comma): in every encoding each line end and each comma
// has one, so with fewer the bytes cannot hold that many lines. Throws FileError.
bool holdsLineEnds(const CuttableFile& file, off_t begin, off_t end, std::size_t least,
                   const std::string& path);

// The starts of the parts from begin on, each running to the first line end after `part`
// bytes more, and the file's size last. Throws FileError.
std::vector<off_t> partBounds(const CuttableFile& file, off_t begin, std::size_t part,
                              const std::string& path);

// The bytes [begin, end) of an open file, noting whether a double quote is among them: a
// quote may open a field that runs on over the part's end.
class PartSource : public ByteSource {
 public:
  PartSource(int fd, off_t begin, off_t end, const std::string& path)
      : m_fd(fd), m_at(begin), m_end(end), m_path(path) {}
  std::size_t read(char* buffer, std::size_t size) override;
  bool quoted() const { return m_quoted; }

 private:
  int m_fd;
  off_t m_at;
  off_t m_end;
  const std::string& m_path;
  bool m_quoted = false;
};

// A field reader over the part [begin, end) of the file, in its encoding.
FieldReader partReader(const CuttableFile& file, off_t begin, off_t end, const std::string& path,
                       const PartSource** source);

}  // namespace shukei
