#pragma once
// A sheet for each class, for its homeroom teacher: per question the class's mean, positive
// share, difference from the whole (marked ▲ or ▼ from 0.3, the rule written above the
// table), the previous mean and the change, and the share of each answer beside its
// grade's and the whole's, with a chart of the shares beside the table.

#include <string>
#include <vector>

#include "report/SurveyReport.h"
#include "summary/SheetFormats.h"
#include "xlsx/Workbook.h"

namespace shukei {

// The names of the sheets of reserved use, before the class sheets.
inline constexpr std::string_view kDataSheet = "data";
inline constexpr std::string_view kFilesSheet = "files";

// Nothing beyond kMostClassSheets classes. Each on one sheet as long as it fits (sheetRows;
// a class sheet holds a few rows per question), named unlike every sheet taken.
void writeClassSheets(const SurveyReport& report, Workbook& book, const Formats& formats,
                      lxw_row_t sheetRows, std::vector<std::string> taken);

}  // namespace shukei
