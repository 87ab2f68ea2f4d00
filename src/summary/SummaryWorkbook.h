#pragma once
// xsummary.xlsx: a sheet for people ("まとめ": per group a table of classes x questions with
// the means, the whole group as its last row, and a stacked-percentage bar chart per
// question), the data table ("data") and the answer files with their faults ("files").
// Names and header values are text cells, figures number cells. A sheet that would hold more
// rows than a sheet can goes on in another of the same name and a number ("data2", "まとめ2"),
// which begins with the same header row or group heading: no row is ever left out.

#include <cstdint>
#include <string>

#include "report/SurveyReport.h"
#include "xlsx/MemberDeflation.h"

namespace shukei {

class ReplacedFile;

inline constexpr std::string_view kPeopleSheet = "まとめ";
// The counts of each answer by class, question by question, with their charts.
inline constexpr std::string_view kQuestionsSheet = "設問別";
// The rows of a sheet in a spreadsheet.
inline constexpr std::uint32_t kSheetRows = 1048576;

// How the workbook is made faster than the plain way, each beside its plain twin that a test
// compares it with: its members deflated at zlib's fastest level, in blocks on the workers
// (MemberDeflation.h), and the data table's rows written on a thread of their own beside the
// other sheets.
struct WorkbookWays {
  Deflation deflation = Deflation::Parallel;
  bool dataBeside = true;
};

// Writes the workbook into out (through its temporary path, as the library writes the file
// itself), at most sheetRows rows a sheet (fewer only in a test); scratch files of the library
// go into scratchFolder. Throws FileError.
void writeSummaryWorkbook(const SurveyReport& report, const ReplacedFile& out,
                          const std::string& scratchFolder, const WorkbookWays& ways,
                          std::uint32_t sheetRows = kSheetRows);

}  // namespace shukei
