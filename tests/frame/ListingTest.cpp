/*
 * Checks the folder listing against real files in temporary folders: which entries appear, in what
 * order, what an empty or a missing folder gives, and how a name is joined to its folder.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "files/FileError.h"
#include "frame/Listing.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(Listing, ListsFilesAndLinksToFilesOnly) {
  test::TempDir dir;
  dir.write("a.txt", "");
  dir.write(".hidden.txt", "");
  dir.write("folder/b.txt", "");
  dir.write(".hiddenfolder/c.txt", "");
  fs::create_symlink(dir.path() / "a.txt", dir.path() / "link.txt");
  fs::create_symlink(dir.path() / "none.txt", dir.path() / "broken.txt");
  fs::create_directory_symlink(dir.path() / "folder", dir.path() / "folderlink");
  EXPECT_EQ((Names{"a.txt", "link.txt"}), listFolder(dir.str()));
}

TEST(Listing, SortsIgnoringAsciiCaseWithTiesByExactName) {
  test::TempDir dir;
  for (const char* name :
       {"B.txt", "a.txt", "A.txt", "b.TXT", "a_b.txt", "ab", "A", "10.txt", "9.txt"}) {
    dir.write(name, "");
  }
  EXPECT_EQ((Names{"10.txt", "9.txt", "A", "A.txt", "a.txt", "a_b.txt", "ab", "B.txt", "b.TXT"}),
            listFolder(dir.str()));
  EXPECT_TRUE(listingOrder("a.txt", "B.txt"));
  EXPECT_FALSE(listingOrder("B.txt", "a.txt"));
  // A name does not come before itself, as std::sort requires of a comparison.
  EXPECT_FALSE(listingOrder("a.txt", "a.txt"));
}

TEST(Listing, EmptyFolderAndMissingFolder) {
  test::TempDir dir;
  EXPECT_EQ(Names{}, listFolder(dir.str()));
  try {
    listFolder(dir.str() + "/none");
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(FileError::Action::List, error.action());
    EXPECT_EQ(ENOENT, error.errorNumber());
  }
}

// The root folder "/" already ends in the separator and must not give "//a.txt".
TEST(Listing, JoinPathAddsOneSeparator) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  } cases[] = {
      {"/", "a.txt", "/a.txt"},
      {"/home/sato/survey", "a.txt", "/home/sato/survey/a.txt"},
      {"survey", "xdata.csv", "survey/xdata.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path, joinPath(c.folder, c.name)) << c.folder;
}

}  // namespace
}  // namespace shukei
