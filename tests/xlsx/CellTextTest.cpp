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

}  // namespace
}  // namespace shukei
