#pragma once
// The text writer: a line is one or more print items, and the last carries the line end
// CR LF. Text is taken as UTF-8 and written in code page 932.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace shukei {

// Where written bytes go. Both calls throw FileError on failure.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // first, then second; a file writes them in one call, neither copied to join them.
  virtual void writeGathered(std::string_view first, std::string_view second) {
    write(first);
    write(second);
  }
  // Makes what was written final (for a file: flushed, closed, put in place).
  virtual void commit() = 0;
};

// The bytes of a ReplacedFile (ReplacedFile.h), put in place by commit().
//
// A file replaced as a whole: written to a hidden temporary file in the same folder and
// renamed over path by commit(), with the previous file's permission bits. Until then the
// previous file stays as it was; a sink destroyed without commit() removes its temporary
// file. Throws FileError (Create).
std::unique_ptr<ByteSink> replaceFile(const std::string& path);

// A file that must not exist yet (exclusive creation: errno EEXIST when it does, or when a
// link stands in its place, now or at commit). It is written under a hidden name in the same
// folder and linked into place by commit(), so that no file is ever seen half written under
// its name; a sink destroyed without commit() removes its hidden file. Throws FileError
// (Create).
std::unique_ptr<ByteSink> createNewFile(const std::string& path);
// The same for name inside the open folder descriptor folder, which the sink keeps a copy
// of; path is the name failures report.
std::unique_ptr<ByteSink> createNewFileAt(int folder, const std::string& name,
                                          const std::string& path);

// Bytes appended to a string the caller keeps; for tests and in-memory use.
std::unique_ptr<ByteSink> stringSink(std::string& out);

// The most bytes of an integer print item.
inline constexpr std::size_t kMostIntegerItem = 22;
// Puts the bytes of an integer print item at out (room for kMostIntegerItem); gives their end.
char* putIntegerItem(char* out, std::int64_t value);

class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<ByteSink> sink);
  ~TextWriter();

  // A text print item, written unchanged.
  TextWriter& text(std::string_view utf8);
  // An integer print item: a space (a minus sign when negative), the digits, a space.
  TextWriter& integer(std::int64_t value);
  // Bytes already in code page 932 (what another writer wrote, a fixed text encoded once),
  // written unchanged.
  TextWriter& encoded(std::string_view bytes);
  // Ends the line with CR LF.
  TextWriter& lineEnd();
  // Writes out what is buffered and commits the sink. Throws FileError.
  void commit();

 private:
  void flush();
  std::unique_ptr<ByteSink> m_sink;
  std::string m_buffer;
};

}  // namespace shukei
