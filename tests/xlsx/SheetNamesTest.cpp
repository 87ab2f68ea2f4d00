// Sheet names: what a sheet name may not hold replaced, at most 31 characters (one
// beyond the first plane counting two), unique as a spreadsheet compares them (Unicode case
// folding and width) and beside the sheets taken.

#include <gtest/gtest.h>

#include "xlsx/SheetNames.h"

namespace shukei {
namespace {

TEST(SheetNamesTest, NamesASheetMayHold) {
  const std::string long31(31, 'x');
  const std::vector<std::string> names = uniqueSheetNames(
      {"1年1組", "2/3", "a[b]:c*?\\", "'q'", "", "まとめ", "DATA", "1年1組", "1年1組",
       long31 + "yz", long31 + "yz", std::string(30, 'k') + "\xF0\x9F\x98\x80", "１年１組",
       std::string(30, 'a') + "'b", std::string(27, 'c') + "'def", std::string(27, 'c') + "'def"},
      {"まとめ", "data", "files"}, "クラス");
  EXPECT_EQ(names, (std::vector<std::string>{
                       "1年1組", "2_3", "a_b__c___", "_q_", "クラス", "まとめ(2)", "DATA(2)",
                       "1年1組(2)", "1年1組(3)", long31, std::string(28, 'x') + "(2)",
                       std::string(30, 'k'),  // the emoji counts two: it does not fit
                       "１年１組(4)",         // the same as 1年1組 under NFKC
                       // cut where an apostrophe ends it, alone and with a number
                       std::string(30, 'a') + "_", std::string(27, 'c') + "'def",
                       std::string(27, 'c') + "_(2)"}));
}

TEST(SheetNamesTest, CharactersANameMayNotHoldAtTheirEdges) {
  const struct {
    const char* name;
    std::string text;
    std::string sheet;
  } cases[] = {
      {"C0 controls to U+001F", std::string("a\0b\x1F", 4), "a_b_"},
      {"a space is a character", "a b", "a b"},
      {"DEL", "a\x7F", "a_"},
      {"~ before it", "a~", "a~"},
      {"C1 controls, U+0080 to U+009F", "\xC2\x80x\xC2\x9F", "_x_"},
      {"U+00A0 is none", "\xC2\xA0x", "\xC2\xA0x"},
      {"U+00E9 neither", "\xC3\xA9", "\xC3\xA9"},
      {"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBF", "x_y_"},
      {"U+FFFD is a character", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"an apostrophe inside", "a'b", "a'b"},
      {"only an apostrophe", "'", "_"},
      {"one beyond the first plane counts two: 29 and 2 fit",
       std::string(29, 'k') + "\xF0\x9F\x98\x80", std::string(29, 'k') + "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(uniqueSheetNames({c.text}, {}, "空"), std::vector<std::string>{c.sheet});
  }
}

TEST(SheetNamesTest, NumbersOfTwoDigitsLeaveRoomForThemselves) {
  const std::string long31(31, 'q');
  const std::vector<std::string> texts(11, long31);
  const std::vector<std::string> names = uniqueSheetNames(texts, {}, "空");
  EXPECT_EQ(names[0], long31);
  EXPECT_EQ(names[1], std::string(28, 'q') + "(2)");
  EXPECT_EQ(names[8], std::string(28, 'q') + "(9)");
  EXPECT_EQ(names[9], std::string(27, 'q') + "(10)");
  EXPECT_EQ(names[10], std::string(27, 'q') + "(11)");
  // Taken names are compared without case too, and an empty text takes the empty name's number.
  EXPECT_EQ(uniqueSheetNames({"", "", "Ab"}, {"空", "aB"}, "空"),
            (std::vector<std::string>{"空(2)", "空(3)", "Ab(2)"}));
}

TEST(SheetNamesTest, LookAlikesUnderCaseAndWidthGetNamesOfTheirOwn) {
  const std::vector<std::string> names = uniqueSheetNames(
      {"Äb", "äb", "ＡＢ", "ａｂ", "ΣΑ", "σα", "AB", "ab", "Straße", "STRASSE", "ς"},
      {"まとめ", "data", "files", "ΣΑ(2)"}, "クラス");
  EXPECT_EQ(names, (std::vector<std::string>{"Äb", "äb(2)", "ＡＢ", "ａｂ(2)", "ΣΑ", "σα(3)",
                                             "AB(3)", "ab(4)", "Straße", "STRASSE(2)", "ς"}));
  EXPECT_EQ(sheetNameKey("ＡＢ"), sheetNameKey("ab"));
  EXPECT_EQ(sheetNameKey("DATA"), sheetNameKey("data"));
  EXPECT_NE(sheetNameKey("Äb"), sheetNameKey("Ab"));
}

}  // namespace
}  // namespace shukei
