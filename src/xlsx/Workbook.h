#pragma once
// A libxlsxwriter workbook owned by one object: close() writes the file, reads it back and
// reports a failure; a workbook destroyed unclosed is freed without writing anything.

#include <xlsxwriter.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "xlsx/MemberDeflation.h"

namespace shukei {

class Workbook {
 public:
  // A workbook to be written at path, holding at most a row of each sheet in memory; its
  // scratch files go into scratchFolder, its members are deflated as deflation says. Failures
  // name shownPath (the output path is written under). Throws FileError (Create).
  Workbook(const std::string& path, const std::string& shownPath, const std::string& scratchFolder,
           Deflation deflation);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  lxw_workbook* get() const { return m_workbook; }
  // A sheet, or a format or chart of the workbook, or a series of a chart; each belongs to
  // the workbook. Throws FileError (Create) when the library cannot make it.
  lxw_worksheet* addSheet(const std::string& name);
  lxw_format* addFormat();
  lxw_chart* addChart(std::uint8_t type);
  lxw_chart_series* addSeries(lxw_chart* chart);

  // What a call of the library gave back; throws FileError (Write) for anything but success.
  // Call it with errno cleared before the call, so that a failed write of a scratch file
  // underneath it is remembered for the reason.
  void check(lxw_error error);

  // Writes the workbook and reads it back whole. Throws FileError (Write) with the reason:
  // the library's, or that of a scratch file that could not be written.
  void close();

 private:
  // part, or FileError when the library gave none.
  template <typename Part>
  Part* made(Part* part);
  // Keeps errno when it tells of a write that failed (a full disk, a file size limit).
  void noteWriteFailure();
  [[noreturn]] void fail(int fallback) const;

  std::string m_path;
  std::string m_shownPath;
  std::string m_scratch;  // the options point into it
  Deflation m_deflation;
  lxw_workbook* m_workbook = nullptr;
  // The errno of the first failed write seen, or 0; sheets may be written on two threads.
  std::atomic<int> m_writeFailure = 0;
  std::vector<lxw_worksheet*> m_sheets;
  std::vector<std::unique_ptr<char[]>> m_rowBuffers;  // of the first sheets' row scratch files
};

}  // namespace shukei
