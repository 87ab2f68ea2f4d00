#pragma once
// A sheet for each class, for its homeroom teacher: per question the class's mean, positive
// share, difference from the whole (marked ▲ or ▼ from 0.3, the rule written above the
// table), the previous mean and the change, and the share of each answer beside its
// grade's and the whole's, with a chart of the shares beside the table.

#include <string>
#include <vector>

#include "report/SurveyReport.h"
#include "xlsx/SheetWriter.h"
#include "xlsx/Workbook.h"

namespace shukei {

// The names of the sheets of reserved use, before the class sheets.
inline constexpr std::string_view kDataSheet = "data";
inline constexpr std::string_view kFilesSheet = "files";

// A school has far fewer homerooms; each sheet holds an open scratch file and a chart until
// the workbook is written, which thousands of classes (a folder of every school's files)
// would take beyond the descriptors and memory a run may use, and their pages would make a
// page of tens of megabytes. Beyond it neither the sheets nor the pages are written.
inline constexpr std::size_t kMostClassSheets = 100;

// Whether the survey gets its class sheets and pages: at most kMostClassSheets classes.
bool classSheetsWritten(const SurveyReport& report);

// Nothing beyond kMostClassSheets classes. Each on one sheet as long as it fits (sheetRows;
// a class sheet holds a few rows per question), named unlike every sheet taken.
void writeClassSheets(const SurveyReport& report, Workbook& book, const Formats& formats,
                      lxw_row_t sheetRows, std::vector<std::string> taken);

}  // namespace shukei
