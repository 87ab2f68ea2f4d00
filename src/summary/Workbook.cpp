#include "summary/Workbook.h"

#include <cerrno>

#include "text/FileError.h"

namespace shukei {
namespace {

// The errno that best names a failure of the library; it keeps none of its own.
int errorNumber(lxw_error error) {
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return ENOMEM;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
      return errno != 0 ? errno : EACCES;
    default:
      return errno != 0 ? errno : EIO;
  }
}

}  // namespace

Workbook::Workbook(const std::string& path, const std::string& scratchFolder)
    : m_path(path), m_scratch(scratchFolder) {
  lxw_workbook_options options{};
  // Rows go to scratch files as they are written: memory stays flat however many files.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = m_scratch.data();
  errno = 0;
  m_workbook = workbook_new_opt(m_path.c_str(), &options);
  if (m_workbook == nullptr) {
    throw FileError(FileError::Action::Create, m_path, errno != 0 ? errno : ENOMEM);
  }
}

Workbook::~Workbook() {
  if (m_workbook != nullptr) lxw_workbook_free(m_workbook);
}

lxw_worksheet* Workbook::addSheet(const std::string& name) {
  errno = 0;
  return made(workbook_add_worksheet(m_workbook, name.c_str()));
}

lxw_format* Workbook::addFormat() {
  errno = 0;
  return made(workbook_add_format(m_workbook));
}

lxw_chart* Workbook::addChart(std::uint8_t type) {
  errno = 0;
  return made(workbook_add_chart(m_workbook, type));
}

lxw_chart_series* Workbook::addSeries(lxw_chart* chart) {
  errno = 0;
  return made(chart_add_series(chart, nullptr, nullptr));
}

template <typename Part>
Part* Workbook::made(Part* part) const {
  // The library gives nothing back when a sheet's scratch file cannot be created (no
  // descriptor left) or memory runs out; it would be used as a null pointer.
  if (part == nullptr) {
    throw FileError(FileError::Action::Create, m_path, errno != 0 ? errno : ENOMEM);
  }
  return part;
}

void Workbook::close() {
  errno = 0;
  const lxw_error error = workbook_close(m_workbook);
  m_workbook = nullptr;  // closed or not, the library has freed it
  if (error != LXW_NO_ERROR) throw FileError(FileError::Action::Write, m_path, errorNumber(error));
}

}  // namespace shukei
