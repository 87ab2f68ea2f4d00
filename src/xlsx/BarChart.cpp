/*
 * Draws table rows as bars of equal length, since the chart type scales each row's parts to 100
 * percent. Each part becomes one series that refers to the sheet's cells by range, so no values
 * are copied here. A series has a single fill, so rows with swapped colours need a fill for each
 * point.
 */
#include "xlsx/BarChart.h"

#include <algorithm>
#include <vector>

#include "xlsx/CellText.h"

namespace shukei {

void insertStackedBars(SheetWriter& out, const StackedBars& bars, const ChartPlace& place) {
  Workbook& book = out.book();
  lxw_chart* chart = book.addChart(LXW_CHART_BAR_STACKED_PERCENT);
  const char* sheet = bars.sheet.c_str();
  // Both ends count: rows 5 to 9 make 5 bars. lastRow must not lie before firstRow, as the
  // subtraction is unsigned.
  const std::size_t rows = bars.lastRow - bars.firstRow + 1;
  const bool anyTurned =
      std::find(bars.turned.begin(), bars.turned.end(), true) != bars.turned.end();
  for (std::size_t part = 0; part < bars.parts.size(); ++part) {
    const auto& [col, colour] = bars.parts[part];
    lxw_chart_series* series = book.addSeries(chart);
    chart_series_set_categories(series, sheet, bars.firstRow, 0, bars.lastRow, 0);
    chart_series_set_values(series, sheet, bars.firstRow, col, bars.lastRow, col);
    chart_series_set_name_range(series, sheet, bars.nameRow, col);
    lxw_chart_fill fill{};
    fill.color = colour;
    chart_series_set_fill(series, &fill);
    if (!anyTurned) continue;
    // Each bar a point of the series: a turned row's in the colour of the part across.
    std::vector<lxw_chart_fill> fills(rows, fill);
    std::vector<lxw_chart_point> points(rows);
    std::vector<lxw_chart_point*> pointers;
    for (std::size_t r = 0; r < rows; ++r) {
      // A turned shorter than the rows leaves the rest unturned. With three parts, part 0 takes
      // part 2's colour and part 1 keeps its own.
      if (r < bars.turned.size() && bars.turned[r]) {
        fills[r].color = bars.parts[bars.parts.size() - 1 - part].second;
      }
      points[r] = lxw_chart_point{};
      points[r].fill = &fills[r];
      pointers.push_back(&points[r]);
    }
    // The library reads the points up to a null pointer.
    pointers.push_back(nullptr);
    checked(book, [&] { return chart_series_set_points(series, pointers.data()); });
  }
  if (bars.hiddenParts) chart_show_hidden_data(chart);
  chart_title_set_name(chart, chartText(bars.title).c_str());
  // A bar chart otherwise puts its first category at the bottom.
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
