#pragma once
// A libxlsxwriter workbook owned by one object: close() writes the file and reports a
// failure; a workbook destroyed unclosed is freed without writing anything.

#include <xlsxwriter.h>

#include <string>

namespace shukei {

class Workbook {
 public:
  // A workbook to be written at path, holding at most a row of each sheet in memory; its
  // scratch files go into scratchFolder. Throws FileError (Create).
  Workbook(const std::string& path, const std::string& scratchFolder);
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

  // Writes the workbook. Throws FileError (Write) with the library's reason.
  void close();

 private:
  // part, or FileError when the library gave none.
  template <typename Part>
  Part* made(Part* part) const;

  std::string m_path;
  std::string m_scratch;  // the options point into it
  lxw_workbook* m_workbook = nullptr;
};

}  // namespace shukei
