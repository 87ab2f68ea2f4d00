#pragma once
// xsummary.xlsx: a sheet for people ("まとめ": per group a table of classes x questions with
// the means, the whole group as its last row, and a stacked-percentage bar chart per
// question), the data table ("data") and the answer files with their faults ("files").
// Names and header values are text cells, figures number cells.

#include <string>

#include "summary/SurveyReport.h"

namespace shukei {

class ReplacedFile;

inline constexpr std::string_view kPeopleSheet = "まとめ";

// Writes the workbook into out (through its temporary path, as the library writes the file
// itself); scratch files of the library go into scratchFolder. Throws FileError.
void writeSummaryWorkbook(const SurveyReport& report, const ReplacedFile& out,
                          const std::string& scratchFolder);

}  // namespace shukei
