#pragma once
// Writing sheets: cells row by row (the workbook keeps one row of a sheet in memory), a table
// that goes on over as many sheets as it takes, formats, colour scales and the print set-up.

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/Cell.h"
#include "xlsx/Workbook.h"

namespace shukei {

// Calls the library with errno cleared (so that a failed scratch write underneath is kept
// for the reason) and fails the workbook on anything but success.
template <typename Call>
void checked(Workbook& book, Call&& call) {
  errno = 0;
  book.check(call());
}

// One table written row by row, as a workbook that keeps one row in memory needs, over as many
// sheets as it takes: name, then name2, name3, … ("data", "data2"), no row beyond a sheet's
// last, each sheet begun by start (its header row, its column widths, its print set-up) and
// each after the first also by head (the heading of the part it goes on with). Every text
// passes cellText; whatever the library refuses is a failure of the workbook.
class SheetWriter {
 public:
  using Start = std::function<void(SheetWriter&)>;
  // What a writer kept to one sheet throws when it needs a second.
  struct NoSecondSheet {};

  SheetWriter(Workbook& book, std::string name, lxw_row_t rows, Start start = {});
  lxw_worksheet* sheet() const { return m_sheet; }
  const std::string& sheetName() const { return m_sheetName; }
  std::size_t sheetNumber() const { return m_sheets; }
  Workbook& book() const { return m_book; }
  lxw_row_t row() const { return m_row; }
  void setHead(Start head) { m_head = std::move(head); }
  // From now on no new sheet: one is NoSecondSheet (while another thread writes a sheet made
  // after this one, a new sheet would come after it).
  void keepToOneSheet() { m_oneSheet = true; }

  // Room for rows more: a new sheet when they do not fit on this one, unless it holds no
  // more than its beginning (a block longer than a sheet goes on row by row).
  void reserve(lxw_row_t rows);
  // An empty text writes nothing.
  void text(lxw_col_t col, std::string_view t, lxw_format* format = nullptr);
  void number(lxw_col_t col, double n, lxw_format* format = nullptr);
  void optionalNumber(lxw_col_t col, const std::optional<double>& n, lxw_format* format);
  void cell(lxw_col_t col, const Cell& c, lxw_format* format = nullptr);
  // The row's cells from column 0, then the next row; a number cell in its column's format
  // where formats gives one.
  void cells(Row row, const std::vector<lxw_format*>& formats = {});
  // A box of rows from this row, columns first to last merged into one cell holding t, then
  // the row after it.
  void box(lxw_col_t first, lxw_col_t last, lxw_row_t rows, std::string_view t, lxw_format* format);
  void next(lxw_row_t rows = 1) { m_row += rows; }
  // The sheet's rows from the first to the one before this row, columns 0 to lastCol, set up
  // as a table to filter by its header row.
  void autoFilter(lxw_col_t lastCol);
  // The width of the sheet's columns first to last, in characters.
  void columnWidth(lxw_col_t first, lxw_col_t last, double width);
  // Hides the sheet's columns first to last (a chart may still plot them: StackedBars).
  void hideColumns(lxw_col_t first, lxw_col_t last);
  // The height of a row of the sheet, in points.
  void rowHeight(lxw_row_t row, double height);
  // The height of the sheet's rows not given one, in points.
  void defaultRowHeight(double height);

 private:
  void begin();
  // A row past the sheet's last goes on a new sheet.
  void inSheet();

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
  bool m_oneSheet = false;
};

// How a cell looks, beyond the workbook's default look.
struct CellStyle {
  bool bold = false;
  double fontSize = 0;                      // points; 0: the default size
  bool right = false;                       // at the right of its cell
  bool top = false;                         // at the top of its cell
  bool wrap = false;                        // wrapped in its cell
  std::string_view numberFormat;            // as a spreadsheet writes it ("0.00"); "": General
  std::optional<std::uint32_t> fontColour;  // 0xRRGGBB
  bool border = false;                      // a thin frame around the cell
};

// A format of the book that looks as style says.
lxw_format* addFormat(Workbook& book, const CellStyle& style);

// What a sheet repeats and freezes when printed and scrolled.
struct PrintLayout {
  lxw_row_t firstHeading = 0;  // rows repeated on each printed page
  lxw_row_t lastHeading = 0;
  lxw_col_t repeatedColumns = 1;  // columns from A repeated on each printed page
  lxw_row_t frozenRow = 1;        // the first figure: panes frozen above and left of it
  lxw_col_t frozenColumn = 1;
  // The whole sheet on one page, its table and chart together, in portrait.
  bool onePage = false;
};

// A4 landscape, one page wide (or portrait on one page: PrintLayout::onePage), the layout's
// headings and columns on every page, its panes frozen, title at the top of each page and its
// number at the bottom; narrow margins, so that the sheet prints as large as it can.
void setUpPrinting(SheetWriter& sheet, std::string_view title, const PrintLayout& layout);

// The colours of a 3-colour scale, as 0xRRGGBB, from the lowest value through the middle to
// the highest: between the column's lowest and highest value, or between fixed values.
struct ColourScale {
  std::uint32_t lowest = 0;
  std::uint32_t middle = 0;
  std::uint32_t highest = 0;
  std::optional<std::array<double, 3>> fixed;  // the values of the three colours
};

// A colour scale over a column's cells from row first to row last (none when last < first).
void colourScale(SheetWriter& sheet, lxw_row_t first, lxw_col_t col, lxw_row_t last,
                 const ColourScale& scale);

// Gives format its place among the workbook's styles now rather than where a sheet first
// writes a cell in it: once every format a sheet uses has its place, two sheets may be written
// on two threads, sharing no state of the library.
void placeFormat(lxw_format* format);

// A column's index, of whatever integer type it was counted in, as the library takes it.
template <typename Index>
lxw_col_t toColumn(Index index) {
  return static_cast<lxw_col_t>(index);
}

}  // namespace shukei
