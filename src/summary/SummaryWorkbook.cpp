#include "summary/SummaryWorkbook.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "answers/ValueCounts.h"
#include "files/ReplacedFile.h"
#include "process/Processors.h"
#include "process/SideWork.h"
#include "summary/ClassSheets.h"
#include "summary/DataTable.h"
#include "summary/Palette.h"
#include "summary/SheetFormats.h"
#include "summary/SummaryTexts.h"
#include "xlsx/BarChart.h"
#include "xlsx/CellText.h"
#include "xlsx/SheetWriter.h"
#include "xlsx/Workbook.h"

namespace shukei {
namespace {

constexpr double kChartHeight = 288;  // pixels of a chart at scale 1
constexpr double kBarPixels = 24;     // room for every class's label on the axis
constexpr double kRowPixels = 20;
constexpr lxw_col_t kFirstFigure = 3;  // after class, file and respondents
constexpr lxw_col_t kMostQuestions = 64;
constexpr double kTitleHeight = 18;  // points: a title's row in the overview's lower rows  // the
                                     // figure columns of the overview made narrow

// The palette's scale over a column, from the worst to the best value (the lowest is the
// best when reversed); for a change, fixed from -1 through 0 to +1: a whole point down is as
// red as it gets.
ColourScale meanScale(bool reversed, bool change) {
  ColourScale scale{reversed ? bestRgb() : worstRgb(), neutralRgb(),
                    reversed ? worstRgb() : bestRgb(), std::nullopt};
  if (change) scale.fixed = std::array<double, 3>{-1, 0, 1};
  return scale;
}

// A grade or whole says in the file column how many classes it counts of how many.
void unitHead(SheetWriter& out, const Unit& unit, const Formats& f) {
  lxw_format* format = unit.scope == Scope::File ? nullptr : f.bold;
  out.text(0, unit.name, format);
  out.text(1, unit.scope == Scope::File ? unit.first->name : countedText(unit), format);
  out.number(2, static_cast<double>(unit.respondents),
             unit.scope == Scope::File ? f.count : f.boldCount);
}

// A faulty class keeps its row: the fault's words where its figures would stand.
void faultyRow(SheetWriter& out, const SurveyFile& file, const Formats& f) {
  out.text(0, faultyClassName(file), f.note);
  out.text(1, file.name, f.note);
  out.text(kFirstFigure, faultyClassText(file), f.note);
}

// What a table of the overview shows, one column per question.
enum class Figure { Mean, Positive, Previous, Change };

std::string_view figureName(Figure figure) {
  switch (figure) {
    case Figure::Mean:
      return "平均";
    case Figure::Positive:
      return "肯定的回答率";
    case Figure::Previous:
      return "前回の平均";
    case Figure::Change:
      return "前回からの変化（今回の平均 − 前回の平均）";
  }
  return {};
}

// One column per question: the figure of the table.
void figureCells(SheetWriter& out, const Unit& unit, Figure figure, const Formats& f) {
  const bool bold = unit.scope != Scope::File;
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    const QuestionFigures figures = unit.question(q);
    const lxw_col_t at = toColumn(kFirstFigure + q);
    switch (figure) {
      case Figure::Mean:
        out.optionalNumber(at, figures.figures.mean, bold ? f.boldMean : f.mean);
        break;
      case Figure::Positive:
        out.optionalNumber(at, figures.positive, bold ? f.boldShare : f.share);
        break;
      case Figure::Previous:
        out.optionalNumber(at, figures.previousMean, bold ? f.boldMean : f.mean);
        break;
      case Figure::Change:
        out.optionalNumber(at, figures.change, f.change);
        break;
    }
  }
}

// Classes x questions of one figure, a colour scale over the classes' figures of each column
// (running the other way for a reversed question's mean), the grades and the whole group below
// them. One figure a table keeps the overview one printed page wide and large enough to read.
void figuresTable(const SurveyReport& report, const GroupReport& group, Figure figure,
                  SheetWriter& out, const Formats& f) {
  out.reserve(static_cast<lxw_row_t>(group.classes.size() + 2 * group.faulty.size() +
                                     2 * group.grades.size() + 5));
  out.text(0, figureName(figure), f.bold);
  out.next();
  out.text(0, "クラス", f.bold);
  out.text(1, "ファイル", f.bold);
  out.text(2, "人数", f.boldRight);
  for (std::size_t q = 0; q < group.maxima.size(); ++q) {
    out.text(toColumn(kFirstFigure + q), questionName(static_cast<int>(q) + 1), f.boldRight);
  }
  out.next();
  const lxw_row_t first = out.row();
  const std::size_t sheet = out.sheetNumber();
  for (const ClassRow& row : classRowsOf(report, group)) {
    if (row.faulty != nullptr) {
      faultyRow(out, *row.faulty, f);
    } else {
      unitHead(out, *row.unit, f);
      figureCells(out, *row.unit, figure, f);
    }
    out.next();
  }
  // A table longer than a sheet has no colour scale: its rows are on two sheets.
  for (std::size_t q = 0; q < group.maxima.size() && out.sheetNumber() == sheet; ++q) {
    const bool reversed =
        figure != Figure::Positive && report.question(static_cast<int>(q) + 1).reversed;
    colourScale(out, first, toColumn(kFirstFigure + q), out.row() - 1,
                meanScale(reversed, figure == Figure::Change));
  }
  for (const Unit& grade : group.grades) {
    unitHead(out, grade, f);
    figureCells(out, grade, figure, f);
    out.next();
  }
  unitHead(out, group.whole, f);
  figureCells(out, group.whole, figure, f);
  out.next();
  // Which classes the grades and the whole leave out, said once, below the first table.
  for (const Unit& grade : group.grades) {
    if (grade.leftOut.empty() || figure != Figure::Mean) continue;
    out.text(0, leftOutText(grade), f.note);
    out.next();
  }
  if (!group.whole.leftOut.empty() && figure == Figure::Mean) {
    out.text(0, leftOutText(group.whole), f.note);
    out.next();
  }
  out.next();
}

// Each grade beside last year's grade before it (the same pupils a year earlier): that grade's
// mean, then the change, per question; only where some grade has one.
void cohortTable(const GroupReport& group, SheetWriter& out, const Formats& f) {
  const bool any = std::any_of(group.grades.begin(), group.grades.end(), [](const Unit& grade) {
    return std::any_of(grade.held.begin(), grade.held.end(),
                       [](const QuestionFigures& q) { return q.cohortPreviousMean.has_value(); });
  });
  if (!any) return;
  out.reserve(static_cast<lxw_row_t>(2 * group.grades.size() + 7));
  out.text(0, std::string(kCohortRule), f.bold);
  out.next();
  for (const bool change : {false, true}) {
    out.text(0, "学年", f.bold);
    out.text(1, "前回の学年", f.bold);
    out.text(2, change ? "変化" : "前年の平均", f.boldRight);
    for (std::size_t q = 0; q < group.maxima.size(); ++q) {
      out.text(toColumn(kFirstFigure + q), questionName(static_cast<int>(q) + 1), f.boldRight);
    }
    out.next();
    for (const Unit& grade : group.grades) {
      out.text(0, grade.name, f.bold);
      const std::string before = cohortGradeName(grade.name);
      if (!before.empty()) out.text(1, "前回の " + before);
      for (std::size_t q = 0; q < grade.questionCount(); ++q) {
        const lxw_col_t at = toColumn(kFirstFigure + q);
        if (change) {
          out.optionalNumber(at, grade.question(q).cohortChange, f.change);
        } else {
          out.optionalNumber(at, grade.question(q).cohortPreviousMean, f.mean);
        }
      }
      out.next();
    }
  }
  out.next();
}

// The heading of answer v: its value and, where the question file gives one, its label.
std::string answerHeading(const Question& question, int v) {
  const auto at = static_cast<std::size_t>(v - 1);
  std::string heading = std::to_string(v);
  if (at < question.labels.size() && !question.labels[at].empty()) {
    heading += " " + question.labels[at];
  }
  return heading;
}

void countRow(SheetWriter& out, const Unit& unit, std::size_t q, const Formats& f) {
  const bool bold = unit.scope != Scope::File;
  out.text(0, unit.name, bold ? f.bold : nullptr);
  lxw_format* format = bold ? f.boldCount : f.count;
  const QuestionFigures figures = unit.question(q);
  for (int v = 1; v <= figures.maximum; ++v) {
    out.number(toColumn(v), static_cast<double>(figures.counts[static_cast<std::size_t>(v)]),
               format);
  }
  out.next();
}

// The counts of each answer by class for one question, and its chart beside them; the next
// block starts below the chart.
void questionBlock(const SurveyReport& report, const GroupReport& group, std::size_t q,
                   SheetWriter& out, const Formats& f) {
  const int number = static_cast<int>(q) + 1;
  const Question& question = report.question(number);
  const int maximum = group.maxima[q];
  std::string title = questionName(number);
  if (!question.text.empty()) title += "　" + question.text;
  if (question.reversed) title += "（" + std::string(kReversedWords) + "）";
  const double bars = static_cast<double>(group.classes.size() + group.grades.size() + 1);
  const double height = std::max(kChartHeight, bars * kBarPixels + 160);
  const auto chartRows = static_cast<lxw_row_t>(std::ceil(height / kRowPixels)) + 1;
  out.reserve(std::max(static_cast<lxw_row_t>(bars) + 2, chartRows) + 1);
  const lxw_row_t top = out.row();
  const std::size_t sheet = out.sheetNumber();
  out.text(0, title, f.bold);
  out.next();
  const lxw_row_t header = out.row();
  // The labels wrap in their cells: a row high enough for three lines of them.
  out.rowHeight(header, 45);
  out.text(0, "クラス", f.bold);
  for (int v = 1; v <= maximum; ++v) out.text(toColumn(v), answerHeading(question, v), f.heading);
  out.next();
  for (const std::size_t c : group.classes) countRow(out, report.classes[c], q, f);
  for (const Unit& grade : group.grades) countRow(out, grade, q, f);
  countRow(out, group.whole, q, f);
  if (out.sheetNumber() != sheet) {  // a block longer than a sheet goes on without its chart
    out.next();
    return;
  }
  // Bars from the top down in the order of the table, the whole group last.
  StackedBars chart{title, out.sheetName(), header, header + 1, out.row() - 1, {}, {}};
  for (int v = 1; v <= maximum; ++v) {
    chart.parts.emplace_back(toColumn(v), valueRgb(v, maximum, question.reversed));
  }
  insertStackedBars(out, chart, {top, toColumn(maximum + 2), 1.25, height / kChartHeight});
  if (out.row() < top + chartRows) out.next(top + chartRows - out.row());
  out.next();
}

std::string groupHeading(const SurveyReport& report, const GroupReport& group) {
  const Unit& first = report.classes[group.classes.front()];
  return "グループ" + std::to_string(group.number) + "（MAX " + first.first->pattern + "、" +
         countedText(group.whole) + "、" + std::to_string(group.whole.respondents) + "人）";
}

std::string peopleTitle(const SurveyReport& report) {
  return report.title + (report.title.empty() ? "" : " ") + "集計のまとめ";
}

// What a printed page's header says: the school and survey, and what the sheet is of.
std::string printedTitle(const SurveyReport& report) {
  return report.heading.empty() ? peopleTitle(report) : report.heading + "　" + peopleTitle(report);
}

// The first sheet of the table for people, begun; title lives as long as it.
SheetWriter peopleWriter(Workbook& book, const std::string& title, lxw_row_t rows) {
  return {book, std::string(kPeopleSheet), rows, [&title](SheetWriter& sheet) {
            // A figure a column, narrow, and rows a little lower than a sheet's own: twenty
            // questions print one page wide and twelve classes on two pages, at 8 points and
            // more on paper.
            sheet.columnWidth(0, 0, 9);
            sheet.columnWidth(1, 1, 11);
            sheet.columnWidth(2, 2 + kMostQuestions, 5.3);
            sheet.defaultRowHeight(13);
            setUpPrinting(sheet, title, {0, 0, 1, 1, kFirstFigure});
          }};
}

// Writes the table for people into out; gives the number of sheets it took.
std::size_t peopleSheet(const SurveyReport& report, SheetWriter& out, const std::string& title,
                        const Formats& f) {
  // The school and survey atop, then what this is and the day it was made.
  out.text(0, report.heading.empty() ? title : report.heading, f.title);
  out.rowHeight(out.row(), kTitleHeight);
  out.next();
  out.text(0, title + (report.madeOn.empty() ? "" : "　作成日 " + report.madeOn));
  out.next();
  out.text(0, filesLine(report) + "（filesシート）");
  out.next();
  for (const std::string& note : outputNotes(report)) {
    out.text(0, note, f.note);
    out.next();
  }
  out.next();
  for (const GroupReport& group : report.groups) {
    const std::string heading = groupHeading(report, group);
    out.setHead({});
    out.reserve(2);
    out.setHead([&heading, &f](SheetWriter& sheet) {
      sheet.text(0, heading, f.title);
      sheet.rowHeight(sheet.row(), kTitleHeight);
      sheet.next();
    });
    out.text(0, heading, f.title);
    out.rowHeight(out.row(), kTitleHeight);
    out.next();
    // The column heads of the first table, repeated on every printed page: every table below
    // has the same columns.
    const lxw_row_t heads = out.row() + 1;
    figuresTable(report, group, Figure::Mean, out, f);
    if (group.number == 1 && out.sheetNumber() == 1) {
      setUpPrinting(out, printedTitle(report), {heads, heads, 1, heads + 1, kFirstFigure});
    }
    figuresTable(report, group, Figure::Positive, out, f);
    if (report.hasPrevious) {
      figuresTable(report, group, Figure::Previous, out, f);
      figuresTable(report, group, Figure::Change, out, f);
      cohortTable(group, out, f);
    }
  }
  out.setHead({});
  return out.sheetNumber();
}

// The counts of each answer by class, question by question, each beside its chart: a sheet of
// its own, so that the overview prints one page wide. Gives the number of sheets it took.
std::size_t questionsSheet(const SurveyReport& report, Workbook& book, const std::string& title,
                           lxw_row_t rows, const Formats& f) {
  const std::string printed = title + "　" + std::string(kQuestionsSheet);
  SheetWriter out(book, std::string(kQuestionsSheet), rows, [&printed](SheetWriter& sheet) {
    sheet.columnWidth(0, 0, 14);
    setUpPrinting(sheet, printed, {0, 0, 1, 1, 1});
  });
  for (const GroupReport& group : report.groups) {
    const std::string heading = groupHeading(report, group);
    out.setHead({});
    out.reserve(2);
    out.setHead([&heading, &f](SheetWriter& sheet) {
      sheet.text(0, heading, f.title);
      sheet.next();
    });
    out.text(0, heading, f.title);
    out.next();
    for (std::size_t q = 0; q < group.maxima.size(); ++q) questionBlock(report, group, q, out, f);
  }
  out.setHead({});
  return out.sheetNumber();
}

template <std::size_t N>
void headerRow(SheetWriter& out, const std::array<std::string_view, N>& names, lxw_format* bold) {
  for (std::size_t c = 0; c < N; ++c) out.text(toColumn(c), names[c], bold);
  out.next();
}

// The format of each column's numbers: whole numbers, means and deviations, the changes.
// The share stays a fraction as in the CSV (the data sheet is the CSV's table under Japanese
// headings, so that one reads and filters both alike): a percentage format would make
// LibreOffice give it back as "67%".
std::vector<lxw_format*> dataFormats(const Formats& f) {
  std::vector<lxw_format*> formats(kDataColumns.size(), f.dataCount);
  for (const int c : {11, 12, 13, 24, 26}) formats[static_cast<std::size_t>(c)] = f.dataMean;
  formats[23] = f.dataShare;
  formats[25] = f.dataChange;
  formats[27] = f.dataChange;
  return formats;
}

// The first sheet of the data table, begun with its header row.
SheetWriter dataWriter(Workbook& book, const Formats& formats, const std::string& title,
                       lxw_row_t rows) {
  return {book, std::string(kDataSheet), rows, [&formats, &title](SheetWriter& sheet) {
            headerRow(sheet, kDataHeadings, formats.bold);
            setUpPrinting(sheet, title, {0, 0, 4, 1, 4});  // the class in column D
          }};
}

// The rows, each number in its column's format; the first sheet a table to filter.
void writeDataRows(const SurveyReport& report, SheetWriter& data, const Formats& f) {
  const std::vector<lxw_format*> formats = dataFormats(f);
  forEachDataRow(report, [&data, &formats](Row row) { data.cells(row, formats); });
  if (data.sheetNumber() == 1) data.autoFilter(toColumn(kDataColumns.size() - 1));
}

// Whether the data table is written beside the other sheets: where threads can be started,
// when it has rows, and when they fit a sheet with room to spare (the table for people, about as
// long, then rarely needs a second sheet either, which would have to come before the data sheet).
bool dataBesideFits(const SurveyReport& report, lxw_row_t sheetRows) {
  if (!threadsAvailable() || report.groups.empty()) return false;
  std::size_t rows = 0;
  forEachDataRow(report, [&rows](Row /*row*/) { ++rows; });
  return rows + 1 <= sheetRows / 2;
}

void writeWorkbook(const SurveyReport& report, const ReplacedFile& out,
                   const std::string& scratchFolder, Deflation deflation, std::uint32_t sheetRows,
                   bool dataBeside) {
  Workbook book(out.temporaryPath(), out.path(), scratchFolder, deflation);
  const Formats formats = makeFormats(book);
  const std::string title = printedTitle(report);
  const std::string people = peopleTitle(report);
  std::size_t peopleSheets = 0;
  std::optional<SheetWriter> data;
  // The data table is most of the rows: written beside the others, on a thread of its own,
  // into a sheet of its own (the library keeps no state that two sheets' rows share). Its
  // sheet is made right after the first of the table for people, as in the plain order, and
  // neither may take a second sheet then (SheetWriter::keepToOneSheet).
  std::optional<SideWork> table;
  // A format gets its place in the styles when the first row that uses it is written out.
  // The data sheet's (bold and its own) would get theirs on the thread beside while the others
  // get theirs: they get them here, in either order of writing, bold after the two that the
  // table for people writes out before it (its title, and its notes when a group's table
  // follows them), so that both orders give the same styles.
  placeFormat(formats.title);
  if (!outputNotes(report).empty()) placeFormat(formats.note);
  placeFormat(formats.bold);
  for (lxw_format* format :
       {formats.dataCount, formats.dataMean, formats.dataShare, formats.dataChange}) {
    placeFormat(format);
  }
  if (dataBeside) {
    SheetWriter first = peopleWriter(book, title, sheetRows);
    data.emplace(dataWriter(book, formats, title, sheetRows));
    first.keepToOneSheet();
    data->keepToOneSheet();
    table.emplace([&report, &data, &formats] { writeDataRows(report, *data, formats); });
    peopleSheets = peopleSheet(report, first, people, formats);
  } else {
    SheetWriter first = peopleWriter(book, title, sheetRows);
    peopleSheets = peopleSheet(report, first, people, formats);
    data.emplace(dataWriter(book, formats, title, sheetRows));
    writeDataRows(report, *data, formats);
  }
  SheetWriter files(book, std::string(kFilesSheet), sheetRows, [&](SheetWriter& sheet) {
    headerRow(sheet, kFileHeadings, formats.bold);
    setUpPrinting(sheet, title, {0, 0, 1, 1, 1});
  });
  const std::vector<lxw_format*> counts(kFileColumns.size(), formats.dataCount);
  for (const FileEntry& file : report.files) files.cells(fileRow(file), counts);
  const std::size_t questionSheets =
      report.groups.empty() ? 0 : questionsSheet(report, book, title, sheetRows, formats);
  // The class sheets are named beside every sheet written before them.
  std::vector<std::string> taken;
  for (const auto& [name, count] :
       {std::pair{std::string(kPeopleSheet), peopleSheets},
        std::pair{std::string(kDataSheet), data->sheetNumber()},
        std::pair{std::string(kFilesSheet), files.sheetNumber()},
        std::pair{std::string(kQuestionsSheet), std::max<std::size_t>(questionSheets, 1)}}) {
    taken.push_back(name);
    for (std::size_t n = 2; n <= count; ++n) taken.push_back(name + std::to_string(n));
  }
  writeClassSheets(report, book, formats, sheetRows, taken);
  if (table) table->wait();
  book.close();
}

}  // namespace

void writeSummaryWorkbook(const SurveyReport& report, const ReplacedFile& out,
                          const std::string& scratchFolder, const WorkbookWays& ways,
                          std::uint32_t sheetRows) {
  if (ways.dataBeside && dataBesideFits(report, sheetRows)) {
    try {
      writeWorkbook(report, out, scratchFolder, ways.deflation, sheetRows, true);
      return;
    } catch (const SheetWriter::NoSecondSheet&) {
      // The table for people took more than a sheet after all: written again in the plain
      // order, nothing of this one having been written out.
    }
  }
  writeWorkbook(report, out, scratchFolder, ways.deflation, sheetRows, false);
}

}  // namespace shukei
