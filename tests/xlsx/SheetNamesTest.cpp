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
