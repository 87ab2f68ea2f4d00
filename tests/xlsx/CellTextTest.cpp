// The one way a file's text reaches every output (shownText) and a workbook (cellText,
// chartText): control characters as their code point, bytes that are no UTF-8 as U+FFFD, and
// for the workbook what XML 1.0 cannot hold escaped (cells) or replaced (charts), a
// look-alike escape kept as typed, and a text longer than a cell cut at a whole character or
// escape.

#include <gtest/gtest.h>

#include "text/ShownText.h"
#include "text/Text.h"
#include "xlsx/CellText.h"

namespace shukei {
namespace {

TEST(CellText, EachOutputShowsTheSameTextInItsOwnForm) {
  const struct {
    std::string in;
    const char* shown;
    const char* cell;
    const char* chart;
  } cases[] = {
      {"1年2組", "1年2組", "1年2組", "1年2組"},
      {std::string("A\0B", 3), "AU+0000B", "AU+0000B", "AU+0000B"},
      {"a\nb\rc\td\x7F", "aU+000AbU+000DcU+0009dU+007F", "aU+000AbU+000DcU+0009dU+007F",
       "aU+000AbU+000DcU+0009dU+007F"},
      {"x\xC2\x85y", "xU+0085y", "xU+0085y", "xU+0085y"},
      {"\xC2\x9F\xC2\xA0 a_b", "U+009F\xC2\xA0 a_b", "U+009F\xC2\xA0 a_b", "U+009F\xC2\xA0 a_b"},
      {"\xC2\xA0 a_b \xEF\xBF\xBD", "\xC2\xA0 a_b \xEF\xBF\xBD", "\xC2\xA0 a_b \xEF\xBF\xBD",
       "\xC2\xA0 a_b \xEF\xBF\xBD"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "x\xEF\xBF\xBEy\xEF\xBF\xBF", "x_xFFFE_y_xFFFF_",
       "x\uFFFDy\uFFFD"},
      {"_x0041_ _xZZ_ _x004", "_x0041_ _xZZ_ _x004", "_x005F_x0041_ _xZZ_ _x004",
       "_x0041_ _xZZ_ _x004"},
      // The edges of what a text may hold as it is, each alone in its text.
      {"a\x1F", "aU+001F", "aU+001F", "aU+001F"},
      {"\x1F a", "U+001F a", "U+001F a", "U+001F a"},
      {"a\x7F~", "aU+007F~", "aU+007F~", "aU+007F~"},
      {"\x7F", "U+007F", "U+007F", "U+007F"},
      {"a\x80"
       "b",
       "a\uFFFDb", "a\uFFFDb", "a\uFFFDb"},
      {"\xC2\x85あ", "U+0085あ", "U+0085あ", "U+0085あ"},
      {"\xC2\x9F", "U+009F", "U+009F", "U+009F"},
      // Every hex digit's edges, either case, at the very end of the text; and their neighbours
      // "/", ":", "@", "G", "`" and "g", which make no escape.
      {"_x09AF_ _Xaf00_ a_x0041_", "_x09AF_ _Xaf00_ a_x0041_",
       "_x005F_x09AF_ _x005F_Xaf00_ a_x005F_x0041_", "_x09AF_ _Xaf00_ a_x0041_"},
      {"_x/000_ _x:000_ _x@000_ _xG000_ _x`000_ _xg000_ _x000G_ _x0041",
       "_x/000_ _x:000_ _x@000_ _xG000_ _x`000_ _xg000_ _x000G_ _x0041",
       "_x/000_ _x:000_ _x@000_ _xG000_ _x`000_ _xg000_ _x000G_ _x0041",
       "_x/000_ _x:000_ _x@000_ _xG000_ _x`000_ _xg000_ _x000G_ _x0041"},
      {"a\x83\x41\xED\xA0\x80", "a\uFFFDA\uFFFD\uFFFD\uFFFD", "a\uFFFDA\uFFFD\uFFFD\uFFFD",
       "a\uFFFDA\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shownText(c.in), c.shown);
    EXPECT_EQ(cellText(c.in), c.cell);
    EXPECT_EQ(chartText(c.in), c.chart);
  }
}

TEST(CellText, TextLongerThanACellIsCutWithAnEllipsis) {
  const std::string full(kCellCharacters, 'w');
  EXPECT_EQ(cellText(full), full);
  const std::string cut = cellText(full + "w");
  EXPECT_EQ(countCharacters(cut), kCellCharacters);
  EXPECT_TRUE(cut.ends_with("w…"));
  // An escape is never cut in two: it goes whole, and the "…" stands in its place.
  const std::string escaped = cellText(std::string(kCellCharacters - 3, 'w') + "\uFFFF" + "ww");
  EXPECT_EQ(escaped, std::string(kCellCharacters - 3, 'w') + "…");
  EXPECT_EQ(countCharacters(chartText(std::string(kCellCharacters + 9, 'w'))), kCellCharacters);
}

TEST(CellText, EscapesCountTheirSevenCharactersTowardsACellsLength) {
  const auto w = [](std::size_t n) { return std::string(n, 'w'); };
  const std::size_t most = kCellCharacters;
  const struct {
    const char* name;
    std::string in;
    std::string cell;
    std::string chart;
  } cases[] = {
      {"an escape that just fits", w(most - 7) + "\uFFFF", w(most - 7) + "_xFFFF_",
       w(most - 7) + "\uFFFD"},
      {"one that does not", w(most - 6) + "\uFFFF", w(most - 6) + "…", w(most - 6) + "\uFFFD"},
      {"a replacement that just fits", w(most - 1) + "\uFFFF", w(most - 1) + "…",
       w(most - 1) + "\uFFFD"},
      {"one that does not", w(most) + "\uFFFF", w(most - 1) + "…", w(most - 1) + "…"},
      {"a look-alike that just fits", w(most - 13) + "_x0041_", w(most - 13) + "_x005F_x0041_",
       w(most - 13) + "_x0041_"},
      {"one that does not", w(most - 12) + "_x0041_", w(most - 12) + "_x005F_x004…",
       w(most - 12) + "_x0041_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cellText(c.in), c.cell);
    EXPECT_EQ(chartText(c.in), c.chart);
  }
}

}  // namespace
}  // namespace shukei
