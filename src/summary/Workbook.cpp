#include "summary/Workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "process/Processors.h"
#include "summary/WorkbookCheck.h"
#include "text/FileError.h"

namespace shukei {

Workbook::Workbook(const std::string& path, const std::string& shownPath,
                   const std::string& scratchFolder, Deflation deflation)
    : m_path(path), m_shownPath(shownPath), m_scratch(scratchFolder), m_deflation(deflation) {
  lxw_workbook_options options{};
  // Rows go to scratch files as they are written: memory stays flat however many files.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = m_scratch.data();
  errno = 0;
  m_workbook = workbook_new_opt(m_path.c_str(), &options);
  noteWriteFailure();
  if (m_workbook == nullptr) {
    throw FileError(FileError::Action::Create, m_shownPath, errno != 0 ? errno : ENOMEM);
  }
}

Workbook::~Workbook() {
  if (m_workbook != nullptr) lxw_workbook_free(m_workbook);
}

lxw_worksheet* Workbook::addSheet(const std::string& name) {
  errno = 0;
  lxw_worksheet* sheet = made(workbook_add_worksheet(m_workbook, name.c_str()));
  m_sheets.push_back(sheet);
  return sheet;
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
Part* Workbook::made(Part* part) {
  noteWriteFailure();
  // The library gives nothing back when a sheet's scratch file cannot be created (no
  // descriptor left) or memory runs out; it would be used as a null pointer.
  if (part == nullptr) {
    throw FileError(FileError::Action::Create, m_shownPath, errno != 0 ? errno : ENOMEM);
  }
  return part;
}

void Workbook::noteWriteFailure() {
  const int error = errno;
  if (error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO) {
    int none = 0;
    m_writeFailure.compare_exchange_strong(none, error);
  }
}

void Workbook::check(lxw_error error) {
  noteWriteFailure();
  if (error == LXW_NO_ERROR) return;
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) fail(ENOMEM);
  fail(errno != 0 ? errno : EIO);
}

void Workbook::fail(int fallback) const {
  throw FileError(FileError::Action::Write, m_shownPath,
                  m_writeFailure != 0 ? m_writeFailure.load() : fallback);
}

void Workbook::close() {
  // The rows written so far wait in each sheet's scratch file, whose failed writes the
  // library never asks about; its stream still knows.
  for (lxw_worksheet* sheet : m_sheets) {
    FILE* rows = sheet->optimize_tmpfile;
    errno = 0;
    if (rows != nullptr && (std::fflush(rows) != 0 || std::ferror(rows) != 0)) {
      noteWriteFailure();
      fail(errno != 0 ? errno : EIO);
    }
  }
  errno = 0;
  lxw_error error = LXW_NO_ERROR;
  {
    const DeflationScope deflation(m_deflation);  // the members are deflated in this call
    error = workbook_close(m_workbook);
  }
  m_workbook = nullptr;  // closed or not, the library has freed it
  check(error);
  // The parts are put together through scratch files too: one cut short leaves a member
  // that is no XML, without its end, or none at all.
  // A few threads read the few large sheets at once.
  if (brokenWorkbookMember(m_path, XmlReading::Quick, std::min(usableProcessors(), 4))) fail(EIO);
}

}  // namespace shukei
