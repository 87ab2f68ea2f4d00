#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/FolderFrame.h"
#include "support/TestFiles.h"
#include "walk/AnswerEntries.h"

namespace shukei {
namespace {

// The answer files are found in listing order, whichever way they are asked for, and those
// dropped are not found again.
TEST(AnswerEntries, FindsTheAnswerFilesInListingOrderAsAskedFor) {
  test::TempDir dir;
  for (const char* name : {"A1.TXT", "b.csv", "e2.txt", "xdata.txt", "m.txt.bak", "z.txt"}) {
    dir.write(name, "");
  }
  FolderFrame frame(dir.str());
  AnswerEntries entries(frame);
  ASSERT_EQ(3u, entries.count());
  // Asked ahead first, as reading ahead does, then in turn.
  EXPECT_EQ("m.txt.bak", entries.at(2).listed);
  const AnswerEntry& first = entries.at(0);
  EXPECT_EQ(0u, first.index);
  EXPECT_EQ("A1.TXT", first.listed);
  EXPECT_EQ("a1.txt", first.lowered);
  EXPECT_EQ(dir.str() + "/A1.TXT", first.path);
  entries.dropBefore(2);
  EXPECT_EQ(3u, entries.at(2).index);
  EXPECT_EQ("m.txt.bak", entries.at(2).lowered);
}

TEST(AnswerEntries, AListingWithoutAnswerFilesHasNone) {
  test::TempDir dir;
  dir.write("xclasses.txt", "");
  FolderFrame frame(dir.str());
  EXPECT_EQ(0u, AnswerEntries(frame).count());
}

}  // namespace
}  // namespace shukei
