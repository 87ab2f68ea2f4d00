// The cells of a sheet printed without printf. libxlsxwriter prints every number cell with
// fprintf("%.16G") and every cell's reference and text cell with fprintf too: that printing
// was most of the time the summary took to write its data sheet. Where the library is a
// shared library of the system, these functions of its are found through the dynamic linker,
// and the program's definitions below come first; they write the very bytes the library's
// would (std::to_chars in the general form at a precision of 16 is printf's %.16g, here
// upper-cased as %G is), and CellPrintingTest holds them to printf's. The browser's build links
// the library statically and keeps its own.

#include <xlsxwriter.h>
#include <xlsxwriter/utility.h>
#include <xlsxwriter/xmlwriter.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void put(FILE* file, std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); }

void putInt(FILE* file, int value) {
  char digits[16];
  const auto done = std::to_chars(digits, digits + sizeof digits, value);
  put(file, std::string_view(digits, static_cast<std::size_t>(done.ptr - digits)));
}

// The opening of a cell: <c r="A1"[ s="3"]
void putCellStart(FILE* file, const char* range, int32_t style) {
  put(file, "<c r=\"");
  put(file, range);
  if (style != 0) {
    put(file, "\" s=\"");
    putInt(file, style);
  }
  put(file, "\"");
}

}  // namespace

// The library's own functions (not in its headers): a number cell, a text cell written in
// place (as a workbook that keeps one row in memory writes them).
extern "C" void _write_number_cell(lxw_worksheet* self, char* range, int32_t style_index,
                                   lxw_cell* cell);
extern "C" void _write_inline_string_cell(lxw_worksheet* self, char* range, int32_t style_index,
                                          lxw_cell* cell);

extern "C" void _write_number_cell(lxw_worksheet* self, char* range, int32_t style_index,
                                   lxw_cell* cell) {
  char number[64];
  const auto done =
      std::to_chars(number, number + sizeof number, cell->u.number, std::chars_format::general, 16);
  for (char* c = number; c != done.ptr; ++c) {
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  putCellStart(self->file, range, style_index);
  put(self->file, "><v>");
  put(self->file, std::string_view(number, static_cast<std::size_t>(done.ptr - number)));
  put(self->file, "</v></c>");
}

extern "C" void _write_inline_string_cell(lxw_worksheet* self, char* range, int32_t style_index,
                                          lxw_cell* cell) {
  char* text = lxw_escape_data(cell->u.string);
  if (text == nullptr) return;  // out of memory: the library's own would crash here
  const std::size_t size = std::strlen(text);
  // Spaces at either end are kept only when the reader is told to.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const bool preserve = size > 0 && (space(text[0]) || space(text[size - 1]));
  putCellStart(self->file, range, style_index);
  put(self->file,
      preserve ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
  put(self->file, std::string_view(text, size));
  put(self->file, "</t></is></c>");
  std::free(text);
}

// A cell's reference, "A1": the column's name, then the row's number from 1.
extern "C" void lxw_rowcol_to_cell(char* cell_name, lxw_row_t row, lxw_col_t col) {
  lxw_col_to_name(cell_name, col, LXW_FALSE);
  char* end = cell_name + std::strlen(cell_name);
  const auto done = std::to_chars(end, end + 8, static_cast<int>(row + 1));
  *done.ptr = '\0';
}
