#pragma once
// The field reader: every file of the system is read as a sequence of fields. Spaces before
// a field are skipped; a field in double quotes runs to the next double quote, commas and
// line ends included, and what follows the closing quote up to the next comma or line end
// is dropped; any other field runs to the next comma or line end (CR LF, CR or LF), and the
// spaces at its end are dropped. The comma or line end after a field is consumed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "answers/Encoding.h"

namespace shukei {

// Bytes from a file or from memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes; 0 at the end. Throws FileError on a failed read.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Opens a regular file for reading, never waiting; throws FileError (Action::Open, errno
// ENOENT when it does not exist, EISDIR when it is a folder, kNotRegularFile when it is a
// FIFO, a device or a socket).
std::unique_ptr<ByteSource> openFileSource(const std::string& path);
// The same for name inside the open folder descriptor folder (or AT_FDCWD); path is the
// name failures report.
std::unique_ptr<ByteSource> openFileSourceAt(int folder, const std::string& name,
                                             const std::string& path);
std::unique_ptr<ByteSource> stringSource(std::string bytes);

class FieldReader {
 public:
  // Reads the start of the source to choose its encoding.
  explicit FieldReader(std::unique_ptr<ByteSource> source);
  ~FieldReader();
  FieldReader(FieldReader&&) noexcept;
  FieldReader& operator=(FieldReader&&) noexcept;

  static FieldReader openFile(const std::string& path) { return FieldReader(openFileSource(path)); }
  static FieldReader fromBytes(std::string bytes) {
    return FieldReader(stringSource(std::move(bytes)));
  }

  // True when nothing is left to read.
  bool atEnd();
  // The next field as UTF-8, valid until the next call. At the end: an empty field.
  std::string_view readField();
  // The characters of the line before the last field read (after its comma, if one came
  // before): the spaces skipped and an opening double quote. Columns in the field plus
  // these are columns in the line.
  std::size_t leadingCharacters() const;

  Encoding encoding() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace shukei
