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
constexpr double kBarPixels = 24;
constexpr double kTablePixels = 640;  // about the width of a class's table

// The columns of the table, a question a row: the class's figures, its grade's and the whole's
// means beside them, last year's; the shares of the answers follow the last.
struct Columns {
  lxw_col_t text = 1, mean = 2, positive = 3, difference = 4, mark = 5, grade = 6, whole = 7;
  lxw_col_t previous = 8, change = 9;
  lxw_col_t firstShare = 8;
};

Columns columnsOf(bool comparing) {
  Columns c;
  if (comparing) c.firstShare = 10;
  return c;
}

void headings(SheetWriter& out, const Columns& c, bool comparing, int maximum,
              const Question& labels, const Formats& f) {
  out.text(0, "設問", f.bold);
  out.text(c.text, "内容", f.bold);
  out.text(c.mean, "平均", f.heading);
  out.text(c.positive, "肯定的回答率", f.heading);
  out.text(c.difference, "全体との差", f.heading);
  out.text(c.mark, "印", f.bold);
  out.text(c.grade, "学年の平均", f.heading);
  out.text(c.whole, "全体の平均", f.heading);
  if (comparing) {
    out.text(c.previous, "前回の平均", f.heading);
    out.text(c.change, "変化", f.heading);
  }
  for (int v = 1; v <= maximum; ++v) {
    std::string heading = std::to_string(v);
    const auto at = static_cast<std::size_t>(v - 1);
    if (at < labels.labels.size() && !labels.labels[at].empty()) heading += " " + labels.labels[at];
    out.text(toColumn(c.firstShare + v - 1), heading, f.heading);
  }
  out.next();
}

// A question's row: the class's figures, the grade's and the whole's means, last year's.
void questionRow(SheetWriter& out, const Columns& c, bool comparing, const Unit& unit,
                 const Unit* grade, const Unit& whole, std::size_t q, const Formats& f) {
  const QuestionFigures figures = unit.question(q);
  out.optionalNumber(c.mean, figures.figures.mean, f.boldMean);
  out.optionalNumber(c.positive, figures.positive, f.share);
  out.optionalNumber(c.difference, figures.difference, f.change);
  out.text(c.mark, differenceMark(figures.difference), f.bold);
  if (grade != nullptr) out.optionalNumber(c.grade, grade->question(q).figures.mean, f.mean);
  out.optionalNumber(c.whole, whole.question(q).figures.mean, f.mean);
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

// The shares of the answers of every question as stacked bars, below the table and as wide
// as it; gives the rows the chart takes.
lxw_row_t sharesChart(const SurveyReport& report, const Unit& unit, const std::string& sheet,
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
  // Room for every question's name on the axis.
  const double height = std::max(288.0, static_cast<double>(rows) * kBarPixels + 110);
  // The shares are the chart's: their columns are hidden, so that the table and the chart
  // below it print on one page large enough to read.
  out.hideColumns(c.firstShare, toColumn(c.firstShare + maximum - 1));
  out.next();
  insertStackedBars(out, bars, {out.row(), 0, kTablePixels / 480, height / 288});
  return static_cast<lxw_row_t>(std::ceil(height / kRowPixels)) + 1;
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
  // A question a row, the chart below the table: the page prints at 8 points and more.
  out.columnWidth(0, 0, 5);
  out.columnWidth(c.text, c.text, 26);
  out.columnWidth(c.mean, toColumn(c.firstShare - 1), 7);
  const SurveyFile& file = *unit.first;
  sheetTop(report, out);
  out.text(0, unit.name + "　" + file.name + (file.teacher.empty() ? "" : "　担任 " + file.teacher),
           f.title);
  out.next();
  std::string people = "回答 " + std::to_string(unit.respondents) + " 人";
  if (unit.blank > 0) people += "、白紙 " + std::to_string(unit.blank) + " 枚";
  if (unit.grade > 0) people += "。学年の平均は " + group.grades[unit.grade - 1].name + " 全体";
  out.text(0, people + "。全体の平均はこのグループの全クラス");
  out.next();
  out.text(0, std::string(kMarkRule));
  out.next();
  // The reversed questions said in a line of their own: the text column is too narrow for it.
  std::string reversed;
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    if (!report.question(static_cast<int>(q) + 1).reversed) continue;
    reversed += (reversed.empty() ? "" : "、") + questionName(static_cast<int>(q) + 1);
  }
  if (!reversed.empty()) out.text(0, reversed + "は" + std::string(kReversedWords), f.bold);
  out.next();
  out.rowHeight(kHeadingRow, 30);
  const Question* labels = &report.question(1);
  headings(out, c, comparing, group.highestMaximum(), *labels, f);
  const lxw_row_t first = out.row();
  const Unit* grade = unit.grade > 0 ? &group.grades[unit.grade - 1] : nullptr;
  std::vector<bool> turned;
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    const int number = static_cast<int>(q) + 1;
    const Question& question = report.question(number);
    out.text(0, questionName(number), f.bold);
    out.text(c.text, question.reversed ? question.text + "（逆転項目）" : question.text);
    questionRow(out, c, comparing, unit, grade, group.whole, q, f);
    turned.push_back(question.reversed);
  }
  if (unit.questionCount() > 0) {
    out.next(sharesChart(report, unit, name, first, out.row() - 1, c, std::move(turned), out));
  }
  remarksBox(out, toColumn(c.firstShare - 1), f);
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
