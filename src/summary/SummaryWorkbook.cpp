#include "summary/SummaryWorkbook.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>

#include "answers/ValueCounts.h"
#include "summary/DataTable.h"
#include "summary/Palette.h"
#include "summary/SummaryTexts.h"
#include "summary/Workbook.h"
#include "summary/WorkbookText.h"
#include "text/ReplacedFile.h"

namespace shukei {
namespace {

constexpr double kChartHeight = 288;  // pixels of a chart at scale 1
constexpr double kBarPixels = 18;
constexpr double kRowPixels = 20;

// One table written row by row, as a workbook that keeps one row in memory needs, over as
// many sheets as it takes: "data", then "data2", "data3", …, no row beyond a sheet's last,
// each sheet begun by start (its header row, its column widths) and each after the first
// also by head (the heading of the group it goes on with). Every text passes cellText;
// whatever the library refuses is a failure of the workbook.
class SheetWriter {
 public:
  using Start = std::function<void(SheetWriter&)>;

  SheetWriter(Workbook& book, std::string name, lxw_row_t rows, Start start = {})
      : m_book(book), m_name(std::move(name)), m_rows(rows), m_start(std::move(start)) {
    begin();
  }
  lxw_worksheet* sheet() const { return m_sheet; }
  const std::string& sheetName() const { return m_sheetName; }
  std::size_t sheetNumber() const { return m_sheets; }
  Workbook& book() const { return m_book; }
  lxw_row_t row() const { return m_row; }
  void setHead(Start head) { m_head = std::move(head); }

  // Room for rows more: a new sheet when they do not fit on this one, unless it holds no
  // more than its beginning (a block longer than a sheet goes on row by row).
  void reserve(lxw_row_t rows) {
    if (!m_beginning && m_row + rows > m_rows && m_row > m_begun) begin();
  }
  void text(lxw_col_t col, std::string_view t, lxw_format* format = nullptr) {
    if (t.empty()) return;
    inSheet();
    errno = 0;
    m_book.check(worksheet_write_string(m_sheet, m_row, col, cellText(t).c_str(), format));
  }
  void number(lxw_col_t col, double n, lxw_format* format = nullptr) {
    inSheet();
    errno = 0;
    m_book.check(worksheet_write_number(m_sheet, m_row, col, n, format));
  }
  void cell(lxw_col_t col, const Cell& c, lxw_format* format = nullptr) {
    if (c.kind == Cell::Kind::Text) text(col, c.text, format);
    if (c.kind == Cell::Kind::Number) number(col, c.number, format);
  }
  void cells(Row row) {
    reserve(1);
    for (std::size_t c = 0; c < row.size(); ++c) cell(static_cast<lxw_col_t>(c), row[c]);
    next();
  }
  void next(lxw_row_t rows = 1) { m_row += rows; }

 private:
  void begin() {
    ++m_sheets;
    m_sheetName = m_sheets == 1 ? m_name : m_name + std::to_string(m_sheets);
    m_sheet = m_book.addSheet(m_sheetName);
    m_row = 0;
    m_beginning = true;  // no new sheet while this one is begun
    if (m_start) m_start(*this);
    if (m_head && m_sheets > 1) m_head(*this);
    m_beginning = false;
    m_begun = m_row;
  }
  // A row past the sheet's last goes on a new sheet.
  void inSheet() {
    if (!m_beginning && m_row >= m_rows) begin();
  }

  Workbook& m_book;
  std::string m_name;
  lxw_row_t m_rows;  // the rows of a sheet
  Start m_start;
  Start m_head;
  std::string m_sheetName;
  std::size_t m_sheets = 0;
  lxw_worksheet* m_sheet = nullptr;
  lxw_row_t m_row = 0;
  lxw_row_t m_begun = 0;  // the rows of the sheet's beginning
  bool m_beginning = false;
};

struct Formats {
  lxw_format* title;
  lxw_format* bold;
  lxw_format* boldRight;  // a heading over numbers, which stand at the right of their cells
  lxw_format* mean;
  lxw_format* boldMean;
};

Formats makeFormats(Workbook& book) {
  Formats f{book.addFormat(), book.addFormat(), book.addFormat(), book.addFormat(),
            book.addFormat()};
  format_set_bold(f.title);
  format_set_font_size(f.title, 14);
  format_set_bold(f.bold);
  format_set_bold(f.boldRight);
  format_set_align(f.boldRight, LXW_ALIGN_RIGHT);
  format_set_num_format(f.mean, "0.00");
  format_set_num_format(f.boldMean, "0.00");
  format_set_bold(f.boldMean);
  return f;
}

void meanCells(SheetWriter& out, const Unit& unit, lxw_format* format) {
  for (std::size_t q = 0; q < unit.questions.size(); ++q) {
    const Figures& f = unit.questions[q].figures;
    if (f.mean) out.number(static_cast<lxw_col_t>(3 + q), *f.mean, format);
  }
}

void unitHead(SheetWriter& out, const Unit& unit, lxw_format* format) {
  out.text(0, unit.name, format);
  if (unit.scope == Scope::File) out.text(1, unit.first->name, format);
  out.number(2, static_cast<double>(unit.respondents), format);
}

// Classes x questions with the mean of each, a colour scale over the classes' means; the
// grades and the whole group below them. On one sheet unless it is longer than a sheet.
void meansTable(const SurveyReport& report, const GroupReport& group, SheetWriter& out,
                Formats& f) {
  out.reserve(static_cast<lxw_row_t>(group.classes.size() + group.grades.size() + 3));
  out.text(0, "クラス", f.bold);
  out.text(1, "ファイル", f.bold);
  out.text(2, "人数", f.boldRight);
  for (std::size_t q = 0; q < group.maxima.size(); ++q) {
    out.text(static_cast<lxw_col_t>(3 + q), questionName(static_cast<int>(q) + 1), f.boldRight);
  }
  out.next();
  const lxw_row_t first = out.row();
  const std::size_t sheet = out.sheetNumber();
  for (const std::size_t c : group.classes) {
    unitHead(out, report.classes[c], nullptr);
    meanCells(out, report.classes[c], f.mean);
    out.next();
  }
  if (!group.maxima.empty() && out.sheetNumber() == sheet) {
    lxw_conditional_format scale{};
    scale.type = LXW_CONDITIONAL_3_COLOR_SCALE;
    errno = 0;
    out.book().check(worksheet_conditional_format_range(
        out.sheet(), first, 3, out.row() - 1, static_cast<lxw_col_t>(2 + group.maxima.size()),
        &scale));
  }
  for (const Unit& grade : group.grades) {
    unitHead(out, grade, f.bold);
    meanCells(out, grade, f.boldMean);
    out.next();
  }
  unitHead(out, group.whole, f.bold);
  meanCells(out, group.whole, f.boldMean);
  out.next(2);
}

void countRow(SheetWriter& out, const Unit& unit, std::size_t q, lxw_format* format) {
  out.text(0, unit.name, format);
  const QuestionFigures& figures = unit.questions[q];
  for (int v = 1; v <= figures.maximum; ++v) {
    out.number(static_cast<lxw_col_t>(v),
               static_cast<double>(figures.counts[static_cast<std::size_t>(v)]), format);
  }
  out.next();
}

lxw_chart* questionChart(Workbook& book, const std::string& sheet, lxw_row_t header, lxw_row_t last,
                         int maximum, const std::string& title) {
  lxw_chart* chart = book.addChart(LXW_CHART_BAR_STACKED_PERCENT);
  for (int v = 1; v <= maximum; ++v) {
    lxw_chart_series* series = book.addSeries(chart);
    const auto col = static_cast<lxw_col_t>(v);
    chart_series_set_categories(series, sheet.c_str(), header + 1, 0, last, 0);
    chart_series_set_values(series, sheet.c_str(), header + 1, col, last, col);
    chart_series_set_name_range(series, sheet.c_str(), header, col);
    lxw_chart_fill fill{};
    fill.color = valueRgb(v, maximum);
    chart_series_set_fill(series, &fill);
  }
  chart_title_set_name(chart, chartText(title).c_str());
  // Bars from the top down in the order of the table, the whole group last.
  chart_axis_set_reverse(chart->y_axis);
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  return chart;
}

// The counts of each answer by class for one question, and its chart beside them, on one
// sheet; a block longer than a sheet goes on row by row, without its chart.
void questionBlock(const SurveyReport& report, const GroupReport& group, std::size_t q,
                   Workbook& book, SheetWriter& out, Formats& f) {
  const int question = static_cast<int>(q) + 1;
  const int maximum = group.maxima[q];
  const double bars = static_cast<double>(group.classes.size() + group.grades.size() + 1);
  const double height = std::max(kChartHeight, bars * kBarPixels + 110);
  const auto chartRows = static_cast<lxw_row_t>(std::ceil(height / kRowPixels)) + 1;
  out.reserve(std::max(static_cast<lxw_row_t>(bars) + 2, chartRows) + 1);
  std::string title = questionName(question);
  if (!report.question(question).text.empty()) title += "　" + report.question(question).text;
  const lxw_row_t top = out.row();
  const std::size_t sheet = out.sheetNumber();
  out.text(0, title, f.bold);
  out.next();
  const lxw_row_t header = out.row();
  out.text(0, "クラス", f.bold);
  for (int v = 1; v <= maximum; ++v) {
    out.text(static_cast<lxw_col_t>(v), std::to_string(v), f.boldRight);
  }
  out.next();
  for (const std::size_t c : group.classes) countRow(out, report.classes[c], q, nullptr);
  for (const Unit& grade : group.grades) countRow(out, grade, q, f.bold);
  countRow(out, group.whole, q, f.bold);
  if (out.sheetNumber() != sheet) {
    out.next();
    return;
  }
  lxw_chart_options place{};
  place.x_scale = 1;
  place.y_scale = height / kChartHeight;
  lxw_chart* chart = questionChart(book, out.sheetName(), header, out.row() - 1, maximum, title);
  errno = 0;
  book.check(worksheet_insert_chart_opt(out.sheet(), top, static_cast<lxw_col_t>(maximum + 2),
                                        chart, &place));
  if (out.row() < top + chartRows) out.next(top + chartRows - out.row());
  out.next();
}

std::string groupHeading(const SurveyReport& report, const GroupReport& group) {
  return "グループ" + std::to_string(group.number) + "（MAX " +
         report.classes[group.classes.front()].first->pattern + "）";
}

void peopleSheet(const SurveyReport& report, Workbook& book, Formats& f, lxw_row_t rows) {
  SheetWriter out(book, std::string(kPeopleSheet), rows, [](SheetWriter& sheet) {
    errno = 0;
    sheet.book().check(worksheet_set_column(sheet.sheet(), 0, 1, 14, nullptr));
  });
  const std::string& title = report.title;
  out.text(0, title + (title.empty() ? "" : " ") + "集計のまとめ", f.title);
  out.next();
  out.text(0, filesLine(report));
  out.next();
  for (const std::string& note : surveyNotes(report)) {
    out.text(0, note, f.bold);
    out.next();
  }
  out.next();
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
    meansTable(report, group, out, f);
    for (std::size_t q = 0; q < group.maxima.size(); ++q)
      questionBlock(report, group, q, book, out, f);
  }
  out.setHead({});
}

template <std::size_t N>
void headerRow(SheetWriter& out, const std::array<std::string_view, N>& names, lxw_format* bold) {
  for (std::size_t c = 0; c < N; ++c) out.text(static_cast<lxw_col_t>(c), names[c], bold);
  out.next();
}

}  // namespace

void writeSummaryWorkbook(const SurveyReport& report, const ReplacedFile& out,
                          const std::string& scratchFolder, std::uint32_t sheetRows) {
  Workbook book(out.temporaryPath(), out.path(), scratchFolder);
  Formats formats = makeFormats(book);
  peopleSheet(report, book, formats, sheetRows);
  SheetWriter data(book, "data", sheetRows, [&formats](SheetWriter& sheet) {
    headerRow(sheet, kDataColumns, formats.bold);
  });
  forEachDataRow(report, [&data](Row row) { data.cells(row); });
  SheetWriter files(book, "files", sheetRows, [&formats](SheetWriter& sheet) {
    headerRow(sheet, kFileColumns, formats.bold);
  });
  for (const FileEntry& file : report.files) files.cells(fileRow(file));
  book.close();
}

}  // namespace shukei
