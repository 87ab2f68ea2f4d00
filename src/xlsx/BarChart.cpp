#include "xlsx/BarChart.h"

#include "xlsx/CellText.h"

namespace shukei {

void insertStackedBars(SheetWriter& out, const StackedBars& bars, const ChartPlace& place) {
  Workbook& book = out.book();
  lxw_chart* chart = book.addChart(LXW_CHART_BAR_STACKED_PERCENT);
  const char* sheet = bars.sheet.c_str();
  for (const auto& [col, colour] : bars.parts) {
    lxw_chart_series* series = book.addSeries(chart);
    chart_series_set_categories(series, sheet, bars.firstRow, 0, bars.lastRow, 0);
    chart_series_set_values(series, sheet, bars.firstRow, col, bars.lastRow, col);
    chart_series_set_name_range(series, sheet, bars.nameRow, col);
    lxw_chart_fill fill{};
    fill.color = colour;
    chart_series_set_fill(series, &fill);
  }
  chart_title_set_name(chart, chartText(bars.title).c_str());
  chart_axis_set_reverse(chart->y_axis);
  chart_axis_set_interval_unit(chart->y_axis, 1);
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  chart_set_series_gap(chart, 40);  // bars thick enough to read
  lxw_chart_options options{};
  options.x_scale = place.xScale;
  options.y_scale = place.yScale;
  checked(book, [&] {
    return worksheet_insert_chart_opt(out.sheet(), place.row, place.col, chart, &options);
  });
}

}  // namespace shukei
