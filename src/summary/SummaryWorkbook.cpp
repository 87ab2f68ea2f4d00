#include "summary/SummaryWorkbook.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "answers/ValueCounts.h"
#include "summary/DataTable.h"
#include "summary/Palette.h"
#include "summary/Workbook.h"

namespace shukei {
namespace {

constexpr double kChartHeight = 288;  // pixels of a chart at scale 1
constexpr double kBarPixels = 18;
constexpr double kRowPixels = 20;

// Writes cells of one sheet row by row, as a workbook that keeps one row in memory needs.
class SheetWriter {
 public:
  explicit SheetWriter(lxw_worksheet* sheet) : m_sheet(sheet) {}
  lxw_worksheet* sheet() const { return m_sheet; }
  lxw_row_t row() const { return m_row; }
  void text(lxw_col_t col, std::string_view t, lxw_format* format = nullptr) {
    if (!t.empty()) {
      written(worksheet_write_string(m_sheet, m_row, col, std::string(t).c_str(), format));
    }
  }
  void number(lxw_col_t col, double n, lxw_format* format = nullptr) {
    written(worksheet_write_number(m_sheet, m_row, col, n, format));
  }
  void cell(lxw_col_t col, const Cell& c, lxw_format* format = nullptr) {
    if (c.kind == Cell::Kind::Text) text(col, c.text, format);
    if (c.kind == Cell::Kind::Number) number(col, c.number, format);
  }
  void cells(Row row) {
    for (std::size_t c = 0; c < row.size(); ++c) cell(static_cast<lxw_col_t>(c), row[c]);
    next();
  }
  void next(lxw_row_t rows = 1) { m_row += rows; }

 private:
  // A cell the library had no memory for would be missing from the sheet without a word.
  static void written(lxw_error error) {
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) throw std::bad_alloc();
  }

  lxw_worksheet* m_sheet;
  lxw_row_t m_row = 0;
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

void meanCells(SheetWriter& out, const std::vector<ValueCounts>& counts, lxw_format* format) {
  for (std::size_t q = 0; q < counts.size(); ++q) {
    const Figures f = figuresOf(counts[q]);
    if (f.mean) out.number(static_cast<lxw_col_t>(3 + q), *f.mean, format);
  }
}

// Classes x questions with the mean of each, a colour scale over the classes' means.
void meansTable(const Survey& survey, const SurveyGroup& group, SheetWriter& out, Formats& f) {
  out.text(0, "クラス", f.bold);
  out.text(1, "ファイル", f.bold);
  out.text(2, "人数", f.boldRight);
  for (std::size_t q = 0; q < group.maxima.size(); ++q) {
    out.text(static_cast<lxw_col_t>(3 + q), questionName(static_cast<int>(q) + 1), f.boldRight);
  }
  out.next();
  const lxw_row_t first = out.row();
  for (const std::size_t index : group.files) {
    const SurveyFile& file = survey.files[index];
    out.text(0, file.className);
    out.text(1, file.name);
    out.number(2, static_cast<double>(file.respondents));
    meanCells(out, file.counts, f.mean);
    out.next();
  }
  if (!group.maxima.empty()) {
    lxw_conditional_format scale{};
    scale.type = LXW_CONDITIONAL_3_COLOR_SCALE;
    worksheet_conditional_format_range(out.sheet(), first, 3, out.row() - 1,
                                       static_cast<lxw_col_t>(2 + group.maxima.size()), &scale);
  }
  out.text(0, kWholeGroup, f.bold);
  out.number(2, static_cast<double>(group.respondents), f.bold);
  meanCells(out, group.totals, f.boldMean);
  out.next(2);
}

void countRow(SheetWriter& out, std::string_view label, const ValueCounts& counts, int maximum,
              lxw_format* format) {
  out.text(0, label, format);
  for (int v = 1; v <= maximum; ++v) {
    out.number(static_cast<lxw_col_t>(v), static_cast<double>(counts[static_cast<std::size_t>(v)]),
               format);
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
  chart_title_set_name(chart, title.c_str());
  // Bars from the top down in the order of the table, the whole group last.
  chart_axis_set_reverse(chart->y_axis);
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  return chart;
}

// The counts of each answer by class for one question, and its chart beside them.
void questionBlock(const Survey& survey, const SurveyGroup& group, std::size_t q, Workbook& book,
                   SheetWriter& out, Formats& f) {
  const int question = static_cast<int>(q) + 1;
  const int maximum = group.maxima[q];
  std::string title = questionName(question);
  if (!survey.questionText(question).empty())
    title += "　" + std::string(survey.questionText(question));
  const lxw_row_t top = out.row();
  out.text(0, title, f.bold);
  out.next();
  const lxw_row_t header = out.row();
  out.text(0, "クラス", f.bold);
  for (int v = 1; v <= maximum; ++v) {
    out.text(static_cast<lxw_col_t>(v), std::to_string(v), f.boldRight);
  }
  out.next();
  for (const std::size_t index : group.files) {
    countRow(out, survey.files[index].className, survey.files[index].counts[q], maximum, nullptr);
  }
  countRow(out, kWholeGroup, group.totals[q], maximum, f.bold);
  const double bars = static_cast<double>(group.files.size() + 1);
  const double height = std::max(kChartHeight, bars * kBarPixels + 110);
  lxw_chart_options place{};
  place.x_scale = 1;
  place.y_scale = height / kChartHeight;
  worksheet_insert_chart_opt(
      out.sheet(), top, static_cast<lxw_col_t>(maximum + 2),
      questionChart(book, std::string(kPeopleSheet), header, out.row() - 1, maximum, title),
      &place);
  const auto chartRows = static_cast<lxw_row_t>(std::ceil(height / kRowPixels)) + 1;
  if (out.row() < top + chartRows) out.next(top + chartRows - out.row());
  out.next();
}

void peopleSheet(const Survey& survey, Workbook& book, Formats& f) {
  SheetWriter out(book.addSheet(std::string(kPeopleSheet)));
  worksheet_set_column(out.sheet(), 0, 1, 14, nullptr);
  std::string_view title;
  for (const SurveyFile& file : survey.files) {
    if (title.empty()) title = file.title;
  }
  out.text(0, std::string(title) + (title.empty() ? "" : " ") + "集計のまとめ", f.title);
  out.next();
  const auto faulty = std::count_if(survey.files.begin(), survey.files.end(),
                                    [](const SurveyFile& file) { return file.fault; });
  out.text(0, "回答ファイル " + std::to_string(survey.files.size()) + "、うち問題のあるファイル " +
                  std::to_string(faulty) + "（filesシート）");
  out.next(2);
  for (std::size_t g = 0; g < survey.groups.size(); ++g) {
    const SurveyGroup& group = survey.groups[g];
    out.text(0,
             "グループ" + std::to_string(g + 1) + "（MAX " +
                 survey.files[group.files.front()].pattern + "）",
             f.title);
    out.next();
    meansTable(survey, group, out, f);
    for (std::size_t q = 0; q < group.maxima.size(); ++q)
      questionBlock(survey, group, q, book, out, f);
  }
}

template <std::size_t N>
void headerRow(SheetWriter& out, const std::array<std::string_view, N>& names, lxw_format* bold) {
  for (std::size_t c = 0; c < N; ++c) out.text(static_cast<lxw_col_t>(c), names[c], bold);
  out.next();
}

}  // namespace

void writeSummaryWorkbook(const Survey& survey, const std::string& path,
                          const std::string& scratchFolder) {
  Workbook book(path, scratchFolder);
  Formats formats = makeFormats(book);
  peopleSheet(survey, book, formats);
  SheetWriter data(book.addSheet("data"));
  headerRow(data, kDataColumns, formats.bold);
  forEachDataRow(survey, [&data](Row row) { data.cells(row); });
  SheetWriter files(book.addSheet("files"));
  headerRow(files, kFileColumns, formats.bold);
  for (const SurveyFile& file : survey.files) files.cells(fileRow(file));
  book.close();
}

}  // namespace shukei
