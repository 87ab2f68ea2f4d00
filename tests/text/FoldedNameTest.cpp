// Names folded as people take them for the same: class and sheet names under NFKC and case
// folding, file names in case only with the trailing dots and spaces a share drops; a text of
// no valid UTF-8 in ASCII case.

#include <gtest/gtest.h>

#include <string>

#include "text/FoldedName.h"

namespace shukei {
namespace {

TEST(FoldedNameTest, ClassNamesFoldWidthCaseAndIgnorables) {
  const struct {
    std::string name;
    std::string folded;
  } cases[] = {
      {"1年1組", "1年1組"},
      {"１年１組", "1年1組"},
      {"Ａ組", "a組"},
      {"ÄB", "äb"},
      {"A\xC2\xAD"
       "B",
       "ab"},  // a soft hyphen is ignorable
      {"", ""},
      {"A\xFF"
       "B",
       "a\xFF"
       "b"},  // no valid UTF-8: ASCII case only
      {"\xC3", "\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(foldedName(c.name), c.folded);
  }
}

TEST(FoldedNameTest, FileNamesDropTrailingDotsAndSpacesAndFoldCaseOnly) {
  const struct {
    std::string name;
    std::string folded;
  } cases[] = {
      {"Notes.TXT", "notes.txt"},
      {"a.txt.", "a.txt"},
      {"a.txt ", "a.txt"},
      {"a.txt. .", "a.txt"},
      {"a", "a"},
      {".a", ".a"},  // leading dots stay
      {".", "."},    // dots and spaces only: the name itself
      {"..", ".."},
      {" ", " "},
      {"", ""},
      {"ｘｃｌａｓｓｅｓ.ｔｘｔ", "ｘｃｌａｓｓｅｓ.ｔｘｔ"},  // no width folding
      {"Ｘ.txt", "ｘ.txt"},
      {"A\xFF.", "a\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(foldedFileName(c.name), c.folded);
  }
}

}  // namespace
}  // namespace shukei
