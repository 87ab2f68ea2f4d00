#pragma once
// xsummary.csv: the data table in UTF-8 with a byte-order mark, CR LF line ends, a field in
// double quotes where it holds a comma, a double quote or a line end (RFC 4180).

#include <string>
#include <string_view>

#include "report/SurveyReport.h"

namespace shukei {

class ReplacedFile;

// Writes the column names and every row of the data table.
void writeSummaryCsv(const SurveyReport& report, ReplacedFile& out);

}  // namespace shukei
