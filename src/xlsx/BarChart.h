#pragma once
// A chart of stacked bars beside a table: each bar a row, its parts the shares of the row's
// cells in some of its columns.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xlsx/SheetWriter.h"

namespace shukei {

// What the chart shows, of the table on the sheet named sheet: the bars of rows firstRow to
// lastRow, named by their cells in column 0, drawn from the top down in the order of the rows,
// every row named on the axis, the legend below; each part a column, named by its cell in
// nameRow, in its colour (0xRRGGBB).
struct StackedBars {
  std::string_view title;  // passes chartText
  std::string sheet;
  lxw_row_t nameRow = 0;
  lxw_row_t firstRow = 0;
  lxw_row_t lastRow = 0;
  std::vector<std::pair<lxw_col_t, std::uint32_t>> parts;
  // Rows (from firstRow) whose parts take the colours in the other order: the last part's
  // colour for the first part. Empty: none.
  std::vector<bool> turned;
  // Its columns may be hidden on the sheet: the chart plots them all the same.
  bool hiddenParts = false;
};

// Where a chart stands on a sheet: its top left cell, and its size as a multiple of the
// library's 480 x 288 pixels.
struct ChartPlace {
  lxw_row_t row = 0;
  lxw_col_t col = 0;
  double xScale = 1;
  double yScale = 1;
};

// The chart of bars, made in out's workbook and put on out's sheet at place.
void insertStackedBars(SheetWriter& out, const StackedBars& bars, const ChartPlace& place);

}  // namespace shukei
