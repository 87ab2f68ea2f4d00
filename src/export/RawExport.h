#pragma once
// The raw export file: one record per answer line, "name,c,c,...,999", replaced as a whole
// when the run commits it.

#include <memory>
#include <string>
#include <string_view>

#include "answers/TextWriter.h"
#include "frame/FileError.h"

namespace shukei {

// A failure of the raw export file itself, kept apart from the failures of the answer
// files that are read meanwhile.
struct ExportFailure {
  FileError error;
};

class RawExport {
 public:
  // Starts a new raw export at path; the previous file stays until commit(). Throws
  // ExportFailure.
  explicit RawExport(const std::string& path);
  // A raw export into any sink (records held back in memory, for one).
  explicit RawExport(std::unique_ptr<ByteSink> sink);

  // Writes the record of one answer line: the name, then each character of the line that
  // is not a separator as a field of its own, then "999". Throws ExportFailure.
  void record(std::string_view name, std::string_view line);
  // Writes records made by another raw export, as the bytes it wrote. Throws ExportFailure.
  void append(std::string_view records);
  // Puts the new raw export in place of the previous one. Throws ExportFailure.
  void commit();

 private:
  TextWriter m_writer;
  std::string m_record;  // reused: a record costs no allocation
};

}  // namespace shukei
