#pragma once
// The field reader: every file of the system is read as a sequence of fields. Spaces before
// a field are skipped; a field in double quotes runs to the next double quote, commas and
// line ends included, and what follows the closing quote up to the next comma or line end
// is dropped; any other field runs to the next comma or line end (CR LF, CR or LF), and the
// spaces at its end are dropped. The comma or line end after a field is consumed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/FileSystem.h"
#include "text/Encoding.h"

namespace shukei {

// Bytes from a file or from memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes; 0 at the end. Throws FileError on a failed read.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // How many bytes the source holds, when it can tell from the start (a file: as it was
  // opened); a reader sizes its buffer by it.
  virtual std::optional<std::uint64_t> size() const { return std::nullopt; }
};

// Opens a regular file for reading, never waiting; throws FileError (Action::Open, errno
// ENOENT when it does not exist, EISDIR when it is a folder, kNotRegularFile when it is a
// FIFO, a device or a socket).
std::unique_ptr<ByteSource> openFileSource(const std::string& path);
// The same for name inside the open folder descriptor folder (or kCurrentFolder); path is the
// name failures report. Unless followLink, a link in name's place is refused as no regular
// file (kNotRegularFile), wherever it points.
std::unique_ptr<ByteSource> openFileSourceAt(int folder, const std::string& name,
                                             const std::string& path, bool followLink = true);
// A source over a regular file opened by openForReading, with the size it gave; path is the
// name failures report.
std::unique_ptr<ByteSource> openedFileSource(UniqueFd file, std::uint64_t size, std::string path);
std::unique_ptr<ByteSource> stringSource(std::string bytes);

// A piece of a field: pieces end where the reader's buffer ends, so that no field is ever
// held whole. A piece never cuts a character, and only the last piece can be empty. Sixteen
// bytes, so that it is handed back in registers: one piece per line is the common case.
struct FieldPiece {
  const char* data = nullptr;
  std::uint32_t size = 0;  // a piece is at most a decoded chunk
  bool last = true;

  FieldPiece() = default;
  FieldPiece(std::string_view text, bool isLast)
      : data(text.data()), size(static_cast<std::uint32_t>(text.size())), last(isLast) {}
  std::string_view text() const { return {data, size}; }
};

class FieldReader {
 public:
  // Reads the start of the source to choose its encoding.
  explicit FieldReader(std::unique_ptr<ByteSource> source);
  // Reads a source known to be in encoding from its first byte on, a byte-order mark
  // included: a part of a file that starts at a character after the file's start.
  FieldReader(std::unique_ptr<ByteSource> source, Encoding encoding);
  ~FieldReader();
  FieldReader(FieldReader&&) noexcept;
  FieldReader& operator=(FieldReader&&) noexcept;

  static FieldReader openFile(const std::string& path) { return FieldReader(openFileSource(path)); }
  static FieldReader fromBytes(std::string bytes) {
    return FieldReader(stringSource(std::move(bytes)));
  }

  // True when nothing is left to read; false in the middle of a field.
  bool atEnd();
  // The next piece of the field in progress, or the first piece of the next field when the
  // last one has been given; as UTF-8, valid until the next call. At the end: an empty field.
  FieldPiece readPiece();
  // Reads and drops the rest of the field in progress, if any.
  void skipRest();
  // The first mostCharacters characters of the field whose first piece was just read; the
  // rest of it is read and dropped, so that only those are held. Valid until the next call.
  std::string_view keepStart(FieldPiece first, std::size_t mostCharacters);
  // The characters of the line before the last field read (after its comma, if one came
  // before): the spaces skipped and an opening double quote. Columns in the field plus
  // these are columns in the line.
  std::size_t leadingCharacters() const;

  // The text from the reader's place on when it stands at the start of a field (reading more
  // when it holds nothing); empty in the middle of a field or at the end. Whole lines of one
  // plain field each (no double quote, no comma) can be taken from its start at once by
  // skipPlain. The raw bytes where the encoding keeps ASCII as it is and nothing is left
  // decoded: only ASCII lines are to be taken. Valid until the next call.
  std::string_view plainText();
  // Moves the reader past the first `bytes` of what plainText() gave: whole lines, the last
  // ended by its line end (all of a CR LF).
  void skipPlain(std::size_t bytes);

  Encoding encoding() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace shukei
