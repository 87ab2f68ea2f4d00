#include "export/RawExport.h"

#include "answers/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kRecordEnd = ",999";

TextWriter openExport(const std::string& path) {
  try {
    return TextWriter(replaceFile(path));
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

}  // namespace

RawExport::RawExport(const std::string& path) : m_writer(openExport(path)) {}

void RawExport::record(std::string_view name, std::string_view line) {
  m_record.assign(name);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (isSeparator(line[i])) continue;
    // A character of several bytes is one field: its continuation bytes go with it.
    if (startsCharacter(line[i])) m_record += ',';
    m_record += line[i];
  }
  m_record += kRecordEnd;
  try {
    m_writer.text(m_record).lineEnd();
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

void RawExport::commit() {
  try {
    m_writer.commit();
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

}  // namespace shukei
