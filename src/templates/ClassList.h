#pragma once
// The class list: a plain sequence of fields taken four at a time (file name, class, title,
// teacher), whatever the lines they stand on. No field is held whole: a file name is kept up
// to what a path can hold, the other fields go straight into the template they fill.

#include <string>

#include "text/FieldReader.h"
#include "text/TextWriter.h"

namespace shukei {

class ClassList {
 public:
  // A file name longer than this, in bytes, can name no file (PATH_MAX on Linux).
  static constexpr std::size_t kMostName = 4096;

  // Opens the class list; throws FileError when it cannot be opened.
  explicit ClassList(const std::string& path);
  explicit ClassList(FieldReader reader) : m_reader(std::move(reader)) {}

  // True when no field is left.
  bool atEnd() { return m_reader.atEnd(); }
  // The next field as a file name, its first kMostName bytes at most (whole characters);
  // gives whether it was longer. The list must not be at its end. Throws FileError.
  bool readName(std::string& name);
  // Writes the next field through writer as it is read; false when no field is left.
  // Throws FileError.
  bool copyField(TextWriter& writer);
  // Reads and drops the next `count` fields; false when the list ends before. Throws FileError.
  bool skipFields(int count);

 private:
  FieldReader m_reader;
};

}  // namespace shukei
