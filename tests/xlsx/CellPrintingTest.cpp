// The sheet's XML of number and text cells, as the library writes it in a workbook that keeps
// one row in memory, held to what printf makes of the library's own formats: the program
// prints these cells itself where it can (xlsx/posix/CellPrinting.cpp), and a reader must
// see the very same bytes.

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace shukei {
namespace {

// Gives back an empty string when the archive or the sheet's member cannot be opened, so the
// searches in the test fail instead of crashing. A read of 0 is the member's end and a negative
// one an error; both end the loop, so after an error the text is only what came before it.
std::string sheetXml(const std::string& path) {
  unzFile zip = unzOpen64(path.c_str());
  EXPECT_NE(zip, nullptr);
  if (zip == nullptr) return {};
  std::string xml;
  if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK &&
      unzOpenCurrentFile(zip) == UNZ_OK) {
    char buffer[65536];
    for (int got = 0; (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) {
      xml.append(buffer, static_cast<std::size_t>(got));
    }
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return xml;
}

// The values go through C varargs, so each must have exactly the type its conversion names; hence
// the casts to int at the calls. Text past 511 bytes would be cut.
template <typename... Values>
std::string printed(const char* format, Values... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

TEST(CellPrintingTest, CellsAreWhatPrintfMakesOfTheLibrarysFormats) {
  // Values around the turns of %.16G: 1e15 prints as 1000000000000000 but 1e16 as 1E+16, 1e-5 as
  // 1E-05, and -0.0 keeps its sign as -0.
  const double numbers[] = {0.0,
                            -0.0,
                            1,
                            -42,
                            0.1,
                            2.0 / 3,
                            3.03436018957346,
                            1e15,
                            1e16,
                            1234567890123456789.0,
                            1e-5,
                            1.5e-300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  const char* texts[] = {"plain",         " leading",       "trailing\t",
                         "a & b < c > d", "生活アンケート", "\"quoted\" 'single'"};
  const test::TempDir dir;
  const std::string path = dir.str() + "/cells.xlsx";
  lxw_workbook_options options{};
  // In this mode a row is written out once a later one begins, so rows must be filled in ascending
  // order, and texts stand inline in the sheet instead of in the shared table.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  ASSERT_NE(book, nullptr);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  std::string expected;
  lxw_row_t row = 0;
  // The row number runs on through both passes: rows 1 to 17 carry no s attribute, rows 18 to 34
  // carry the bold format's index.
  for (lxw_format* format : {static_cast<lxw_format*>(nullptr), bold}) {
    for (const double number : numbers) {
      ASSERT_EQ(worksheet_write_number(sheet, row, 0, number, format), LXW_NO_ERROR);
      const std::string range = printed("A%d", static_cast<int>(row) + 1);
      expected += printed("<row r=\"%d\">", static_cast<int>(row) + 1);
      expected += format == nullptr
                      ? printed("<c r=\"%s\"><v>%.16G</v></c>", range.c_str(), number)
                      : printed("<c r=\"%s\" s=\"%d\"><v>%.16G</v></c>", range.c_str(),
                                static_cast<int>(lxw_format_get_xf_index(format)), number);
      expected += "</row>";
      ++row;
    }
  }
  // Columns past Z, and a row near the last a sheet has.
  row = 1048575;
  // Counted from 0, where the letters grow: 25 is Z and 26 AA, 701 is ZZ and 702 AAA, 16383 is
  // XFD.
  const lxw_col_t columns[] = {1, 25, 26, 701, 702, 16383};
  for (std::size_t t = 0; t < std::size(texts); ++t) {
    ASSERT_EQ(worksheet_write_string(sheet, row, columns[t], texts[t], t % 2 ? bold : nullptr),
              LXW_NO_ERROR);
  }
  // The file is complete only after the close, which also frees the book, its sheet and formats.
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  const std::vector<std::string> texted = {
      "<c r=\"B1048576\" t=\"inlineStr\"><is><t>plain</t></is></c>",
      "<c r=\"Z1048576\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> "
      "leading</t></is></c>",
      "<c r=\"AA1048576\" t=\"inlineStr\"><is><t xml:space=\"preserve\">trailing\t</t></is></c>",
      "<c r=\"ZZ1048576\" s=\"1\" t=\"inlineStr\"><is><t>a &amp; b &lt; c &gt; d</t></is></c>",
      "<c r=\"AAA1048576\" t=\"inlineStr\"><is><t>生活アンケート</t></is></c>",
      "<c r=\"XFD1048576\" s=\"1\" t=\"inlineStr\"><is><t>\"quoted\" 'single'</t></is></c>"};
  const std::string xml = sheetXml(path);
  // One search for all the number rows joined, so their order and adjacency are held too.
  EXPECT_NE(xml.find(expected), std::string::npos) << xml.substr(0, 4000);
  for (const std::string& cell : texted) EXPECT_NE(xml.find(cell), std::string::npos) << cell;
}

}  // namespace
}  // namespace shukei
