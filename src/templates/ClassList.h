#pragma once
// The class list: a plain sequence of fields taken four at a time (file name, class, title,
// teacher), whatever the lines they stand on.

#include <string>

#include "answers/FieldReader.h"
#include "templates/TemplateFile.h"

namespace shukei {

class ClassList {
 public:
  // Opens the class list; throws FileError when it cannot be opened.
  explicit ClassList(const std::string& path);

  // True when no record is left.
  bool atEnd() { return m_reader.atEnd(); }
  // Reads the next record into record; false when the list ends inside it (the fields
  // read so far are in record). Throws FileError on a failed read.
  bool read(ClassRecord& record);

 private:
  FieldReader m_reader;
};

}  // namespace shukei
