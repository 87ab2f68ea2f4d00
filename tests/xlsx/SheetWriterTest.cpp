// The sheet writer on sheets of a few rows: a table goes on in a next sheet at one row past a
// sheet's last, a block that does not fit begins one unless the sheet holds only its beginning,
// a writer kept to one sheet refuses a second; and what printing repeats and shows on top.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "xlsx/SheetWriter.h"

namespace shukei {
namespace {

struct WrittenRow {
  std::string sheet;
  lxw_row_t row;
  bool operator==(const WrittenRow&) const = default;
};

class SheetWriterTest : public ::testing::Test {
 protected:
  // A fresh workbook, never written: each case names its sheets alike.
  std::unique_ptr<Workbook> book() {
    const std::string name = "book" + std::to_string(m_books++) + ".xlsx";
    return std::make_unique<Workbook>((m_dir.path() / name).string(), name, m_dir.str(),
                                      Deflation::Library);
  }

  test::TempDir m_dir;
  int m_books = 0;
  std::unique_ptr<Workbook> m_book = book();
};

// A table of count rows on sheets of rows rows, each sheet begun by a header row and each
// after the first by a heading row: where every row of the table went.
std::vector<WrittenRow> tableRows(Workbook& book, lxw_row_t rows, int count) {
  SheetWriter out(book, "data", rows, [](SheetWriter& sheet) {
    sheet.text(0, "header");
    sheet.next();
  });
  out.setHead([](SheetWriter& sheet) {
    sheet.text(0, "heading");
    sheet.next();
  });
  std::vector<WrittenRow> written;
  for (int r = 0; r < count; ++r) {
    const Cell cells[] = {Cell::of("x"), Cell::of(std::int64_t{r})};
    out.cells(cells);
    written.push_back({out.sheetName(), out.row() - 1});
  }
  return written;
}

TEST_F(SheetWriterTest, ATableGoesOnInTheNextSheetPastTheLastRow) {
  const struct {
    const char* name;
    lxw_row_t rows;
    int count;
    std::vector<WrittenRow> written;
  } cases[] = {
      {"one row before the last", 4, 2, {{"data", 1}, {"data", 2}}},
      {"at exactly the last row", 4, 3, {{"data", 1}, {"data", 2}, {"data", 3}}},
      {"one row after", 4, 4, {{"data", 1}, {"data", 2}, {"data", 3}, {"data2", 2}}},
      {"three sheets",
       4,
       6,
       {{"data", 1}, {"data", 2}, {"data", 3}, {"data2", 2}, {"data2", 3}, {"data3", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tableRows(*book(), c.rows, c.count), c.written);
  }
}

TEST_F(SheetWriterTest, ABlockBeginsASheetWhenItDoesNotFit) {
  // Sheets of 5 rows, 1 of them the header; 2 rows written, then a block of size rows: 2 fit.
  const struct {
    lxw_row_t size;
    std::size_t sheets;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::unique_ptr<Workbook> fresh = book();
    SheetWriter out(*fresh, "b", 5, [](SheetWriter& sheet) { sheet.next(); });
    out.next(2);
    out.reserve(c.size);
    EXPECT_EQ(out.sheetNumber(), c.sheets);
    EXPECT_EQ(out.row(), c.sheets == 1 ? 3u : 1u);
  }
}

TEST_F(SheetWriterTest, ABlockLongerThanASheetGoesOnRowByRow) {
  SheetWriter out(*m_book, "long", 3, [](SheetWriter& sheet) {
    sheet.text(0, "header");
    sheet.next();
  });
  out.reserve(10);  // the sheet holds only its beginning: no use in a new one
  EXPECT_EQ(out.sheetNumber(), 1u);
  std::vector<WrittenRow> written;
  for (int r = 0; r < 4; ++r) {
    out.number(0, r);
    written.push_back({out.sheetName(), out.row()});
    out.next();
  }
  EXPECT_EQ(written,
            (std::vector<WrittenRow>{{"long", 1}, {"long", 2}, {"long2", 1}, {"long2", 2}}));
  // Empty texts and numbers that are not there write nothing, so begin no sheet.
  out.next();
  out.text(0, "");
  out.optionalNumber(0, std::nullopt, nullptr);
  EXPECT_EQ(out.sheetNumber(), 2u);
  out.optionalNumber(0, 1.5, nullptr);
  EXPECT_EQ(out.sheetNumber(), 3u);
}

TEST_F(SheetWriterTest, ABeginningLongerThanASheetStaysOnIt) {
  SheetWriter out(*m_book, "begun", 2, [](SheetWriter& sheet) {
    const Cell row[] = {Cell::of("h")};
    for (int r = 0; r < 3; ++r) sheet.cells(row);
  });
  EXPECT_EQ(out.sheetNumber(), 1u);
  EXPECT_EQ(out.row(), 3u);
}

TEST_F(SheetWriterTest, ARowTakesItsPlaceEvenWhenEmpty) {
  SheetWriter out(*m_book, "empty", 2);
  const Cell empty[] = {Cell{}, Cell{}};
  for (int r = 0; r < 3; ++r) out.cells(empty);
  EXPECT_EQ(out.sheetNumber(), 2u);
  EXPECT_EQ(out.row(), 1u);
}

TEST_F(SheetWriterTest, ARowsCellsEachAsTheirKind) {
  SheetWriter out(*m_book, "cells", 10);
  const Cell row[] = {Cell::of("a"), Cell{}, Cell::of(2.5), Cell{}};
  out.cells(row);
  const lxw_worksheet* sheet = out.sheet();
  EXPECT_EQ(sheet->dim_colmin, 0u);
  EXPECT_EQ(sheet->dim_colmax, 2u);
  EXPECT_EQ(out.row(), 1u);
}

TEST_F(SheetWriterTest, AWriterKeptToOneSheetRefusesASecond) {
  SheetWriter out(*m_book, "one", 2);
  out.keepToOneSheet();
  out.text(0, "a");
  out.next();
  out.text(0, "b");  // the last row
  out.next();
  EXPECT_THROW(out.text(0, "c"), SheetWriter::NoSecondSheet);
}

TEST_F(SheetWriterTest, ThePageHeaderIsTheTitleCutAtACharacter) {
  const struct {
    const char* name;
    std::string title;
    std::string header;
  } cases[] = {
      {"short", "調査", "&C調査"},
      {"an & shown as itself", "A&B", "&CA＆B"},
      {"200 bytes", std::string(200, 'a'), "&C" + std::string(200, 'a')},
      {"201 bytes", std::string(201, 'a'), "&C" + std::string(200, 'a')},
      {"a character across 200 goes whole", std::string(199, 'a') + "あい",
       "&C" + std::string(199, 'a') + "あ"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetWriter out(*m_book, "p" + std::to_string(n++), 10);
    setUpPrinting(out, c.title, PrintLayout{});
    EXPECT_EQ(std::string(out.sheet()->header), c.header);
  }
}

TEST_F(SheetWriterTest, PrintingIsA4LandscapeOnePageWide) {
  SheetWriter out(*m_book, "print", 10);
  setUpPrinting(out, "題", {2, 3, 2, 4, 2});
  const lxw_worksheet* sheet = out.sheet();
  EXPECT_EQ(sheet->paper_size, 9);  // A4
  EXPECT_EQ(sheet->orientation, LXW_LANDSCAPE);
  EXPECT_EQ(sheet->fit_page, 1);
  EXPECT_EQ(sheet->fit_width, 1);
  EXPECT_EQ(sheet->fit_height, 0);
  EXPECT_EQ(sheet->panes.first_row, 4u);
  EXPECT_EQ(sheet->panes.first_col, 2u);
  EXPECT_STREQ(sheet->footer, "&C&P / &N");
}

TEST_F(SheetWriterTest, PrintTitlesRepeatWhatTheirDefinedNameHolds) {
  // The columns' definition ("'name'!$A:$A,'name'!$5:$6") holds the quoted name twice and must
  // stay below 128 bytes: 57 bytes of a quoted name fit, 58 do not.
  const auto eighteen = [](std::string_view character) {
    std::string name;
    for (int k = 0; k < 18; ++k) name += character;
    return name;
  };
  const std::string j18 = eighteen("日");
  const struct {
    std::string name;
    PrintLayout layout;
    bool rows;
    bool columns;
  } cases[] = {
      {"short", {4, 5, 1, 6, 1}, true, true},
      {j18 + "a", {4, 5, 1, 6, 1}, true, true},    // '…' 57 bytes: 127
      {j18 + "ab", {4, 5, 1, 6, 1}, true, false},  // 58: 129
      {j18, {4, 5, 27, 6, 1}, true, true},         // 56 and "$A:$AA": 127
      {j18 + "b", {4, 5, 27, 6, 1}, true, false},  // 57 and "$A:$AA": 129
      {j18 + "c", {4, 5, 26, 6, 1}, true, true},   // "$A:$Z"
      {j18 + "d", {9, 10, 1, 6, 1}, true, false},  // "$10:$11": 129
      {j18 + "ef", {0, 1, 0, 2, 1}, true, false},  // no columns to repeat
      {"no columns", {0, 0, 0, 1, 0}, true, false},
      // Rows numbered from 1: "$9:$100" 127, "$10:$100" 128, "$10:$99" 127.
      {eighteen("月"), {8, 99, 1, 100, 1}, true, true},
      {eighteen("火"), {9, 99, 1, 100, 1}, true, false},
      {eighteen("水"), {9, 98, 1, 100, 1}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetWriter out(*m_book, c.name, 10);
    setUpPrinting(out, "題", c.layout);
    lxw_worksheet* sheet = out.sheet();
    EXPECT_EQ(sheet->repeat_rows.in_use != 0, c.rows);
    EXPECT_EQ(sheet->repeat_cols.in_use != 0, c.columns);
    if (c.rows) {
      EXPECT_EQ(sheet->repeat_rows.first_row, c.layout.firstHeading);
      EXPECT_EQ(sheet->repeat_rows.last_row, c.layout.lastHeading);
    }
    if (c.columns) {
      EXPECT_EQ(sheet->repeat_cols.last_col, c.layout.repeatedColumns - 1);
    }
  }
}

// The one colour scale of a sheet, or nothing.
const lxw_cond_format_obj* onlyScale(const lxw_worksheet* sheet, const char* sqref) {
  const lxw_cond_format_hash_element* root = RB_ROOT(sheet->conditional_formats);
  if (root == nullptr) return nullptr;
  EXPECT_STREQ(root->sqref, sqref);
  return STAILQ_FIRST(root->cond_formats);
}

TEST_F(SheetWriterTest, AColourScaleOverAColumnsRows) {
  const struct {
    const char* name;
    lxw_row_t first;
    lxw_row_t last;
    const char* sqref;  // nothing for no scale
  } cases[] = {
      {"rows", 2, 4, "B3:B5"},
      {"a single row", 2, 2, "B3"},
      {"none when last is before first", 3, 2, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetWriter out(*m_book, "scale" + std::to_string(n++), 10);
    colourScale(out, c.first, 1, c.last, {0x111111, 0x222222, 0x333333, std::nullopt});
    const lxw_cond_format_obj* scale = onlyScale(out.sheet(), c.sqref);
    ASSERT_EQ(scale != nullptr, c.sqref != nullptr);
    if (scale == nullptr) continue;
    EXPECT_EQ(scale->type, LXW_CONDITIONAL_3_COLOR_SCALE);
    EXPECT_EQ(scale->min_color, 0x111111u);
    EXPECT_EQ(scale->mid_color, 0x222222u);
    EXPECT_EQ(scale->max_color, 0x333333u);
    EXPECT_NE(scale->min_rule_type, LXW_CONDITIONAL_RULE_TYPE_NUMBER);
  }
  SheetWriter out(*m_book, "fixed", 10);
  colourScale(out, 1, 0, 3, {1, 2, 3, std::array<double, 3>{1.0, 3.0, 5.0}});
  const lxw_cond_format_obj* scale = onlyScale(out.sheet(), "A2:A4");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->min_rule_type, LXW_CONDITIONAL_RULE_TYPE_NUMBER);
  EXPECT_EQ(scale->mid_rule_type, LXW_CONDITIONAL_RULE_TYPE_NUMBER);
  EXPECT_EQ(scale->max_rule_type, LXW_CONDITIONAL_RULE_TYPE_NUMBER);
  EXPECT_DOUBLE_EQ(scale->min_value, 1.0);
  EXPECT_DOUBLE_EQ(scale->mid_value, 3.0);
  EXPECT_DOUBLE_EQ(scale->max_value, 5.0);
}

TEST_F(SheetWriterTest, FormatsLookAsTheirStyleSays) {
  const lxw_format* plain = addFormat(*m_book, {});
  const lxw_format* small = addFormat(*m_book, {false, 1, false, false, false, "", std::nullopt});
  EXPECT_DOUBLE_EQ(small->font_size, 1);
  const lxw_format* styled =
      addFormat(*m_book, {true, 9.5, true, true, true, "0.00", std::uint32_t{0x112233}});
  EXPECT_EQ(plain->bold, 0);
  EXPECT_DOUBLE_EQ(plain->font_size, 11);
  EXPECT_EQ(plain->text_h_align, 0);
  EXPECT_EQ(plain->text_v_align, 0);
  EXPECT_EQ(plain->text_wrap, 0);
  EXPECT_STREQ(plain->num_format, "");
  EXPECT_EQ(styled->bold, 1);
  EXPECT_DOUBLE_EQ(styled->font_size, 9.5);
  EXPECT_EQ(styled->text_h_align, LXW_ALIGN_RIGHT);
  EXPECT_EQ(styled->text_v_align, LXW_ALIGN_VERTICAL_TOP);
  EXPECT_EQ(styled->text_wrap, 1);
  EXPECT_STREQ(styled->num_format, "0.00");
  EXPECT_EQ(styled->font_color, 0x112233u);
}

}  // namespace
}  // namespace shukei
