#include "summary/ClassSheets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "summary/Palette.h"
#include "summary/SummaryTexts.h"
#include "xlsx/BarChart.h"
#include "xlsx/CellText.h"
#include "xlsx/SheetNames.h"

namespace shukei {
namespace {

constexpr lxw_row_t kHeadingRow = 5;
// The sheet of a class whose name leaves nothing a sheet name may hold.
constexpr std::string_view kNamelessClassSheet = "クラス";
constexpr double kRowPixels = 20;

// The columns of the table; the shares of the answers follow the last.
struct Columns {
  lxw_col_t mean = 1, positive = 2, difference = 3, mark = 4, previous = 5, change = 6;
  lxw_col_t firstShare = 5;
};

Columns columnsOf(bool comparing) {
  Columns c;
  if (comparing) c.firstShare = 7;
  return c;
}

void headings(SheetWriter& out, const Columns& c, bool comparing, int maximum,
              const Question& labels, const Formats& f) {
  out.text(0, "設問・対象", f.bold);
  out.text(c.mean, "平均", f.boldRight);
  out.text(c.positive, "肯定的回答率", f.boldRight);
  out.text(c.difference, "全体との差", f.boldRight);
  out.text(c.mark, "印", f.bold);
  if (comparing) {
    out.text(c.previous, "前回", f.boldRight);
    out.text(c.change, "変化", f.boldRight);
  }
  for (int v = 1; v <= maximum; ++v) {
    std::string heading = std::to_string(v);
    const auto at = static_cast<std::size_t>(v - 1);
    if (at < labels.labels.size() && !labels.labels[at].empty()) heading += " " + labels.labels[at];
    out.text(toColumn(c.firstShare + v - 1), heading, f.heading);
  }
  out.next();
}

void unitRow(SheetWriter& out, const Columns& c, bool comparing, const Unit& unit, std::size_t q,
             const Formats& f) {
  const QuestionFigures& figures = unit.questions[q];
  const bool bold = unit.scope == Scope::File;
  out.text(0, "　" + unit.name, bold ? f.bold : nullptr);
  out.optionalNumber(c.mean, figures.figures.mean, bold ? f.boldMean : f.mean);
  out.optionalNumber(c.positive, figures.positive, bold ? f.boldShare : f.share);
  if (unit.scope != Scope::Total) {
    out.optionalNumber(c.difference, figures.difference, f.change);
    out.text(c.mark, differenceMark(figures.difference), f.bold);
  }
  if (comparing) {
    out.optionalNumber(c.previous, figures.previousMean, f.mean);
    out.optionalNumber(c.change, figures.change, f.change);
  }
  const auto answered = static_cast<double>(figures.figures.answered);
  for (int v = 1; v <= figures.maximum && answered > 0; ++v) {
    out.number(toColumn(c.firstShare + v - 1),
               static_cast<double>(figures.counts[static_cast<std::size_t>(v)]) / answered,
               f.share);
  }
  out.next();
}

// The shares of the answers of every row as stacked bars; the question rows are the gaps.
void sharesChart(const SurveyReport& report, const Unit& unit, const std::string& sheet,
                 lxw_row_t first, lxw_row_t last, const Columns& c, std::vector<bool> turned,
                 SheetWriter& out) {
  const GroupReport& group = report.groupOf(unit);
  const int maximum = group.highestMaximum();
  const std::size_t rows = last - first + 1;
  // A reversed question's bars in the colours the other way: blue is always the good end.
  StackedBars bars{"回答の内訳", sheet, kHeadingRow, first, last, {}, std::move(turned), true};
  for (int v = 1; v <= maximum; ++v) {
    bars.parts.emplace_back(toColumn(c.firstShare + v - 1), valueRgb(v, maximum));
  }
  const double yScale = std::max(1.0, (static_cast<double>(rows + 1) * kRowPixels + 80) / 288);
  // The shares are the chart's: their columns are hidden, so that the table and the chart
  // side by side print on one page large enough to read.
  out.hideColumns(c.firstShare, toColumn(c.firstShare + maximum - 1));
  insertStackedBars(out, bars, {kHeadingRow, toColumn(c.firstShare + maximum), 1.0, yScale});
}

// The school and survey and the day the summary was made, atop a class sheet.
void sheetTop(const SurveyReport& report, SheetWriter& out) {
  std::string top = report.heading;
  if (!report.madeOn.empty()) top += (top.empty() ? "" : "　") + ("作成日 " + report.madeOn);
  out.text(0, top);
  out.next();
}

// An empty framed box for the teacher's remark, below the table.
void remarksBox(SheetWriter& out, lxw_col_t lastCol, const Formats& f) {
  out.next();
  out.text(0, "所見", f.bold);
  out.next();
  out.box(0, std::max<lxw_col_t>(lastCol, 4), 6, "", f.remarks);
}

void classSheet(const SurveyReport& report, const Unit& unit, const std::string& name,
                Workbook& book, const Formats& f, lxw_row_t rows) {
  SheetWriter out(book, name, rows);
  const GroupReport& group = report.groupOf(unit);
  const bool comparing = report.hasPrevious;
  const Columns c = columnsOf(comparing);
  out.columnWidth(0, 0, 16);
  out.columnWidth(1, toColumn(c.firstShare - 1), 11);
  const SurveyFile& file = *unit.first;
  sheetTop(report, out);
  out.text(0, unit.name + "　" + file.name + (file.teacher.empty() ? "" : "　担任 " + file.teacher),
           f.title);
  out.next();
  std::string people = "回答 " + std::to_string(unit.respondents) + " 人";
  if (unit.blank > 0) people += "、白紙 " + std::to_string(unit.blank) + " 枚";
  if (unit.grade > 0) people += "。学年の行は " + group.grades[unit.grade - 1].name + " 全体";
  out.text(0, people + "。全体の行はこのグループの全クラス");
  out.next();
  out.text(0, std::string(kMarkRule));
  out.next(2);
  out.rowHeight(kHeadingRow, 45);
  const Question* labels = &report.question(1);
  headings(out, c, comparing, group.highestMaximum(), *labels, f);
  const lxw_row_t first = out.row();
  std::vector<bool> turned;
  for (std::size_t q = 0; q < unit.questions.size(); ++q) {
    const int number = static_cast<int>(q) + 1;
    const Question& question = report.question(number);
    out.text(0, questionName(number), f.bold);
    if (question.reversed) {
      out.text(1, question.text + "（" + std::string(kReversedWords) + "）");
    } else {
      out.text(1, question.text);
    }
    out.next();
    unitRow(out, c, comparing, unit, q, f);
    if (unit.grade > 0) unitRow(out, c, comparing, group.grades[unit.grade - 1], q, f);
    unitRow(out, c, comparing, group.whole, q, f);
    turned.push_back(false);
    turned.resize(turned.size() + (unit.grade > 0 ? 3 : 2), question.reversed);
  }
  if (!unit.questions.empty()) {
    sharesChart(report, unit, name, first, out.row() - 1, c, std::move(turned), out);
  }
  remarksBox(out, toColumn(c.firstShare + group.highestMaximum() + 7), f);
  std::string title = report.title.empty() ? unit.name : report.title + "　" + unit.name;
  if (!report.heading.empty()) title = report.heading + "　" + title;
  // One printed page: the class's table and its chart together, as its teacher takes it.
  setUpPrinting(out, title, {kHeadingRow, kHeadingRow, 1, kHeadingRow + 1, 1, true});
}

// The sheet of a faulty class: which file, which line, what to mend.
void faultySheet(const SurveyReport& report, const SurveyFile& file, const std::string& name,
                 Workbook& book, const Formats& f, lxw_row_t rows) {
  SheetWriter out(book, name, rows);
  out.columnWidth(0, 0, 16);
  const std::string className = faultyClassName(file);
  sheetTop(report, out);
  out.text(0, className + "　" + file.name + (file.teacher.empty() ? "" : "　担任 " + file.teacher),
           f.title);
  out.next(2);
  out.text(0, faultyClassText(file), f.note);
  out.next();
  std::string title = report.title.empty() ? className : report.title + "　" + className;
  if (!report.heading.empty()) title = report.heading + "　" + title;
  setUpPrinting(out, title, {0, 0, 1, 1, 1, true});
}

}  // namespace

void writeClassSheets(const SurveyReport& report, Workbook& book, const Formats& formats,
                      lxw_row_t sheetRows, std::vector<std::string> taken) {
  if (!classSheetsWritten(report)) return;
  // Every class in listing order, a faulty one too: its teacher finds it and mends the file.
  const std::vector<ClassRow> rows = classRowsOf(report);
  std::vector<std::string> classNames;
  classNames.reserve(rows.size());
  for (const ClassRow& row : rows) {
    classNames.push_back(row.unit != nullptr ? row.unit->name : faultyClassName(*row.faulty));
  }
  taken.emplace_back("History");  // a name spreadsheets keep for themselves
  const std::vector<std::string> names = uniqueSheetNames(classNames, taken, kNamelessClassSheet);
  for (std::size_t c = 0; c < rows.size(); ++c) {
    if (rows[c].unit != nullptr) {
      classSheet(report, *rows[c].unit, names[c], book, formats, sheetRows);
    } else {
      faultySheet(report, *rows[c].faulty, names[c], book, formats, sheetRows);
    }
  }
}

}  // namespace shukei
