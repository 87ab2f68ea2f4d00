#pragma once
// The raw export file: one record per answer line, "name,c,c,...,999", replaced as a whole
// when the run commits it.

#include <memory>
#include <string>
#include <string_view>

#include "files/FileError.h"
#include "text/TextWriter.h"

namespace shukei {

class RawExport {
 public:
  // Starts a new raw export at path; the previous file stays until commit(). Throws
  // FileError.
  explicit RawExport(const std::string& path);
  // A raw export into any sink (records held back in memory, for one).
  explicit RawExport(std::unique_ptr<ByteSink> sink);

  // Writes the record of one answer line, handed over in pieces (none cutting a character):
  // the name, then each character of the line that is not a separator as a field of its
  // own, then "999". The record is written as it comes, so that a line of any length takes
  // little memory. Each throws FileError.
  void beginRecord(std::string_view name);
  void recordPiece(std::string_view piece);
  void endRecord();
  // Writes records made by another raw export, as the bytes it wrote. Throws FileError.
  void append(std::string_view records);
  // Puts the new raw export in place of the previous one. Throws FileError.
  void commit();

 private:
  TextWriter m_writer;
  void writeRecord();

  std::string m_record;    // the record not yet written; reused, so a record costs no allocation
  std::size_t m_size = 0;  // of m_record, whose spare bytes take the stores beyond the end
};

}  // namespace shukei
