/*
 * Turns a survey report into flat rows of cells and its numbers into text. Class, grade and group
 * units all pass through the same row builder, which hands a row per question to the caller's
 * function, while listed files get one row each whose shape depends on whether the file was
 * ignored, faulty or good. Values that are absent become empty cells instead of zeros. The number
 * formatters stand apart from the rows and work on plain doubles.
 */
#include "summary/DataTable.h"

#include <algorithm>
#include <charconv>

#include "answers/ValueCounts.h"
#include "text/DecimalText.h"

namespace shukei {
namespace {

Cell optionalNumber(const std::optional<double>& x) { return x ? Cell::of(*x) : Cell{}; }

constexpr std::string_view scopeName(Scope scope) {
  return scope == Scope::File ? "file" : scope == Scope::Grade ? "grade" : "total";
}

// The rows of one class, grade or whole group; the texts stay those of its files.
void unitRows(const Unit& unit, const std::function<void(Row)>& row) {
  // One array serves all questions of the unit; each pass assigns it whole, so nothing of the
  // previous row stays behind.
  std::array<Cell, kDataColumns.size()> cells{};
  // Grade and total rows take title, teacher and pattern from this file too, so unit.first must be
  // set for every scope.
  const SurveyFile& first = *unit.first;
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    const QuestionFigures figures = unit.question(q);
    const Figures& f = figures.figures;
    cells = {Cell::of(scopeName(unit.scope)),
             Cell::of(static_cast<double>(unit.group)),
             unit.scope == Scope::File ? Cell::of(first.name) : Cell{},
             Cell::of(unit.name),
             Cell::of(first.title),
             Cell::of(first.teacher),
             Cell::of(first.pattern),
             Cell::of(static_cast<double>(q + 1)),
             Cell::of(static_cast<double>(figures.maximum)),
             Cell::of(f.answered),
             Cell::of(f.noAnswer),
             optionalNumber(f.mean),
             optionalNumber(f.sd),
             optionalNumber(f.median)};
    // The list above fills cells 0 to 13, so answer 1 lands in cell 14 and answer 9 in cell 22,
    // just before the positive share in 23.
    for (std::size_t v = 1; v <= 9; ++v) cells[13 + v] = Cell::of(figures.counts[v]);
    cells[23] = optionalNumber(figures.positive);
    cells[24] = optionalNumber(figures.previousMean);
    cells[25] = optionalNumber(figures.change);
    cells[26] = optionalNumber(figures.cohortPreviousMean);
    cells[27] = optionalNumber(figures.cohortChange);
    row(cells);
  }
}

}  // namespace

void forEachDataRow(const SurveyReport& report, const std::function<void(Row)>& row) {
  for (const Unit& unit : report.classes) unitRows(unit, row);
  for (const GroupReport& group : report.groups) {
    for (const Unit& grade : group.grades) unitRows(grade, row);
    unitRows(group.whole, row);
  }
}

std::array<Cell, kFileColumns.size()> fileRow(const FileEntry& entry) {
  auto text = [](std::string_view t) { return t.empty() ? Cell{} : Cell::of(t); };
  // Zero stands for no line or no question here, so it leaves the cell empty.
  auto count = [](long n) { return n == 0 ? Cell{} : Cell::of(static_cast<double>(n)); };
  if (entry.status == FileStatus::Ignored) {
    std::array<Cell, kFileColumns.size()> row{};
    row[0] = text(entry.name);
    row[6] = Cell::of(kIgnoredStatus);
    row[11] = Cell::of(ignoredReason(entry));
    return row;
  }
  // Any entry that is not Ignored must carry a file.
  const SurveyFile& file = *entry.file;
  const FileFault* fault = file.fault ? &*file.fault : nullptr;
  // A faulty file leaves respondents and blank sheets empty, which keeps it distinct from a good
  // file that counted 0.
  return {text(file.name),
          text(file.className),
          text(file.title),
          text(file.teacher),
          text(file.pattern),
          fault ? Cell{} : Cell::of(static_cast<double>(file.respondents)),
          fault ? Cell::of(fault->message) : Cell::of(kGoodStatus),
          fault ? count(fault->line) : Cell{},
          fault ? count(fault->question) : Cell{},
          fault ? text(fault->character) : Cell{},
          fault ? Cell{} : Cell::of(static_cast<double>(file.blank)),
          Cell{}};
}

std::string_view ignoredReason(const FileEntry& entry) {
  // Constants, so that a cell may point at them.
  static constexpr std::string_view kSystemInitial =
      "ファイル名が x で始まるため、どのコマンドも読みません（x で始まる名前はこのツールの"
      "ファイルのためのものです）。回答ファイルなら、名前を a, b, c, d, e, m, s のどれかで"
      "始めてください（例: a12.txt）";
  static constexpr std::string_view kOtherInitial =
      "ファイル名の先頭が a, b, c, d, e, m, s のどれでもないため、どのコマンドも読みません"
      "。回答ファイルとして読むには、名前を a, b, c, d, e, m, s のどれかで始めてください"
      "（例: 1年2組 なら a12.txt）";
  // Stops the build if the long text and the short reason drift apart.
  static_assert(kOtherInitial.starts_with(kIgnoredReason));
  if (entry.ignored != nullptr && entry.ignored->systemInitial) return kSystemInitial;
  return kOtherInitial;
}

std::string numberText(double x) {
  if (x == 0) return "0";
  // The exponent of the leading digit, from the scientific form of the same rounding.
  char buffer[64];
  // Rounding first matters: a value that rounds up to the next power of ten already shows the
  // higher exponent.
  auto done = decimalText(buffer, buffer + sizeof buffer, x, std::chars_format::scientific,
                          kSignificantDigits - 1);
  const std::string_view scientific(buffer, static_cast<std::size_t>(done.ptr - buffer));
  const std::string_view tail = scientific.substr(scientific.find('e') + 1);
  int exponent = 0;
  // from_chars accepts a minus but no plus, so the sign of "+03" is skipped.
  std::from_chars(tail.data() + (tail.front() == '+' ? 1 : 0), tail.data() + tail.size(), exponent);
  // 1234.5 has exponent 3 and gets kSignificantDigits - 4 decimals; larger exponents stop at 0
  // decimals.
  const int decimals = std::max(0, kSignificantDigits - 1 - exponent);
  done = decimalText(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  std::string text(buffer, done.ptr);
  // Without a point the zeros are significant: 100 must not become 1.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// Keeps trailing zeros, unlike numberText: 3 gives "3.00".
std::string twoDecimals(double x) {
  char buffer[64];
  const auto done = decimalText(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
  return std::string(buffer, done.ptr);
}

}  // namespace shukei
