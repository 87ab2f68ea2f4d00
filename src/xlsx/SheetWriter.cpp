#include "xlsx/SheetWriter.h"

#include <array>
#include <string>

#include "xlsx/CellText.h"

namespace shukei {
namespace {

constexpr std::uint8_t kA4 = 9;

constexpr std::size_t kMostHeaderBytes = 200;  // the library takes 255 characters

// A text in a page header, where "&" starts a code, cut to what a header holds. An "&" of the
// text is shown full-width: the library counts "&G" and "&[Picture]" as pictures even behind
// a doubled "&", and frees the header twice when they outnumber the pictures.
std::string headerText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // Cut only before a character's first byte.
    if (out.size() >= kMostHeaderBytes && (static_cast<unsigned char>(c) & 0xC0) != 0x80) break;
    if (c == '&') {
      out += "＆";
      continue;
    }
    out += c;
  }
  return out;
}

// What a sheet repeats on each printed page. The library writes the print titles
// ("'name'!$A:$A,'name'!$5:$6", and "'name'!Print_Titles" for the document's properties) into
// buffers of LXW_DEFINED_NAME_LENGTH bytes and cuts a longer one, inside a character as like
// as not, which breaks the workbook's XML: a sheet whose name is long in bytes (31 characters
// of Japanese take 93) repeats only its heading rows, or nothing, as fits.
struct PrintTitles {
  bool rows = false;
  bool columns = false;
};

PrintTitles printTitles(std::string_view quotedName, const PrintLayout& layout) {
  const auto fits = [](std::size_t bytes) { return bytes < LXW_DEFINED_NAME_LENGTH; };
  const std::size_t name = quotedName.size();
  const std::string rows =
      "$" + std::to_string(layout.firstHeading + 1) + ":$" + std::to_string(layout.lastHeading + 1);
  PrintTitles titles;
  if (!fits(name + std::string_view("!Print_Titles").size())) return titles;
  titles.rows = fits(name + 1 + rows.size());
  if (titles.rows && layout.repeatedColumns > 0) {
    std::array<char, LXW_MAX_COL_NAME_LENGTH> last{};
    lxw_col_to_name(last.data(), layout.repeatedColumns - 1, LXW_FALSE);
    const std::string columns = "$A:$" + std::string(last.data());
    titles.columns = fits(2 * (name + 1) + columns.size() + 1 + rows.size());
  }
  return titles;
}

}  // namespace

SheetWriter::SheetWriter(Workbook& book, std::string name, lxw_row_t rows, Start start)
    : m_book(book), m_name(std::move(name)), m_rows(rows), m_start(std::move(start)) {
  begin();
}

void SheetWriter::reserve(lxw_row_t rows) {
  if (!m_beginning && m_row + rows > m_rows && m_row > m_begun) begin();
}

void SheetWriter::begin() {
  if (m_oneSheet) throw NoSecondSheet{};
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

void SheetWriter::inSheet() {
  if (!m_beginning && m_row >= m_rows) begin();
}

void SheetWriter::text(lxw_col_t col, std::string_view t, lxw_format* format) {
  if (t.empty()) return;
  inSheet();
  const std::string value = cellText(t);
  checked(m_book,
          [&] { return worksheet_write_string(m_sheet, m_row, col, value.c_str(), format); });
}

void SheetWriter::number(lxw_col_t col, double n, lxw_format* format) {
  inSheet();
  checked(m_book, [&] { return worksheet_write_number(m_sheet, m_row, col, n, format); });
}

void SheetWriter::optionalNumber(lxw_col_t col, const std::optional<double>& n,
                                 lxw_format* format) {
  if (n) number(col, *n, format);
}

void SheetWriter::cell(lxw_col_t col, const Cell& c, lxw_format* format) {
  if (c.kind == Cell::Kind::Text) text(col, c.text, format);
  if (c.kind == Cell::Kind::Number) number(col, c.number, format);
}

void SheetWriter::cells(Row row, const std::vector<lxw_format*>& formats) {
  reserve(1);
  for (std::size_t c = 0; c < row.size(); ++c) {
    lxw_format* format =
        c < formats.size() && row[c].kind == Cell::Kind::Number ? formats[c] : nullptr;
    cell(static_cast<lxw_col_t>(c), row[c], format);
  }
  next();
}

void SheetWriter::box(lxw_col_t first, lxw_col_t last, lxw_row_t rows, std::string_view t,
                      lxw_format* format) {
  reserve(rows);
  inSheet();
  const std::string value = cellText(t);
  checked(m_book, [&] {
    return worksheet_merge_range(m_sheet, m_row, first, m_row + rows - 1, last, value.c_str(),
                                 format);
  });
  next(rows);
}

void SheetWriter::autoFilter(lxw_col_t lastCol) {
  if (m_row == 0) return;
  checked(m_book, [&] { return worksheet_autofilter(m_sheet, 0, 0, m_row - 1, lastCol); });
}

void SheetWriter::columnWidth(lxw_col_t first, lxw_col_t last, double width) {
  checked(m_book, [&] { return worksheet_set_column(m_sheet, first, last, width, nullptr); });
}

void SheetWriter::hideColumns(lxw_col_t first, lxw_col_t last) {
  lxw_row_col_options hidden{};
  hidden.hidden = 1;
  checked(m_book, [&] {
    return worksheet_set_column_opt(m_sheet, first, last, LXW_DEF_COL_WIDTH, nullptr, &hidden);
  });
}

void SheetWriter::rowHeight(lxw_row_t row, double height) {
  checked(m_book, [&] { return worksheet_set_row(m_sheet, row, height, nullptr); });
}

void SheetWriter::defaultRowHeight(double height) {
  worksheet_set_default_row(m_sheet, height, LXW_FALSE);
}

void placeFormat(lxw_format* format) { lxw_format_get_xf_index(format); }

lxw_format* addFormat(Workbook& book, const CellStyle& style) {
  lxw_format* format = book.addFormat();
  if (style.bold) format_set_bold(format);
  if (style.fontSize > 0) format_set_font_size(format, style.fontSize);
  if (style.right) format_set_align(format, LXW_ALIGN_RIGHT);
  if (style.top) format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
  if (style.wrap) format_set_text_wrap(format);
  if (!style.numberFormat.empty()) {
    format_set_num_format(format, std::string(style.numberFormat).c_str());
  }
  if (style.fontColour) format_set_font_color(format, *style.fontColour);
  if (style.border) format_set_border(format, LXW_BORDER_THIN);
  return format;
}

void setUpPrinting(SheetWriter& out, std::string_view title, const PrintLayout& layout) {
  lxw_worksheet* sheet = out.sheet();
  if (!layout.onePage) worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, kA4);
  // Inches: 1 cm at the sides, room for the header and footer above and below.
  worksheet_set_margins(sheet, 0.4, 0.4, 0.55, 0.55);
  worksheet_fit_to_pages(sheet, 1, layout.onePage ? 1 : 0);
  const PrintTitles titles = printTitles(sheet->quoted_name, layout);
  if (titles.rows) {
    checked(out.book(),
            [&] { return worksheet_repeat_rows(sheet, layout.firstHeading, layout.lastHeading); });
  }
  if (titles.columns) {
    checked(out.book(),
            [&] { return worksheet_repeat_columns(sheet, 0, layout.repeatedColumns - 1); });
  }
  worksheet_freeze_panes(sheet, layout.frozenRow, layout.frozenColumn);
  const std::string header = "&C" + headerText(cellText(title));
  checked(out.book(), [&] { return worksheet_set_header(sheet, header.c_str()); });
  checked(out.book(), [&] { return worksheet_set_footer(sheet, "&C&P / &N"); });
}

void colourScale(SheetWriter& out, lxw_row_t first, lxw_col_t col, lxw_row_t last,
                 const ColourScale& colours) {
  if (last < first) return;
  lxw_conditional_format scale{};
  scale.type = LXW_CONDITIONAL_3_COLOR_SCALE;
  scale.min_color = colours.lowest;
  scale.mid_color = colours.middle;
  scale.max_color = colours.highest;
  if (colours.fixed) {
    scale.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    scale.min_value = (*colours.fixed)[0];
    scale.mid_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    scale.mid_value = (*colours.fixed)[1];
    scale.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    scale.max_value = (*colours.fixed)[2];
  }
  checked(out.book(), [&] {
    return worksheet_conditional_format_range(out.sheet(), first, col, last, col, &scale);
  });
}

}  // namespace shukei
