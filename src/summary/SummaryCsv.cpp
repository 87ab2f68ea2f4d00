/*
 * Builds the data table's CSV text line by line in one reused string, handing each finished line
 * to the output before the next begins.
 */
#include "summary/SummaryCsv.h"

#include "summary/DataTable.h"
#include "text/ReplacedFile.h"
#include "text/ShownText.h"

namespace shukei {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// A field as RFC 4180 wants it, appended to out.
void appendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // A quote inside the field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void writeSummaryCsv(const SurveyReport& report, ReplacedFile& out) {
  std::string line(kBom);
  for (std::size_t c = 0; c < kDataColumns.size(); ++c) {
    if (c > 0) line += ',';
    // Names go in unquoted, so none may hold a comma, quote or line end.
    line += kDataColumns[c];
  }
  line += kLineEnd;
  out.write(line);
  forEachDataRow(report, [&out, &line](Row row) {
    line.clear();
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += ',';
      // A cell of neither kind adds nothing after its comma, so later columns keep their places.
      if (row[c].kind == Cell::Kind::Text) appendCsvField(line, shownText(row[c].text));
      if (row[c].kind == Cell::Kind::Number) line += numberText(row[c].number);
    }
    line += kLineEnd;
    out.write(line);
  });
}

}  // namespace shukei
