// A file written whole: nothing under its name until it is complete, the previous file and
// its permission bits kept, a set put in place together or not at all, and no hidden file
// left by a failure, a destruction or an ending signal.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "files/FileError.h"
#include "files/ReplacedFile.h"
#include "process/PendingFiles.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
constexpr auto kReplace = ReplacedFile::Placing::Replace;
constexpr auto kCreateNew = ReplacedFile::Placing::CreateNew;

TEST(ReplacedFile, SignalBeforeItIsInPlaceRemovesTheTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const test::TempDir dir;
    dir.write("xsummary.csv", "previous");
    const test::ChildEnd end = test::inChild([&dir, signal] {
      removePendingFilesOnSignals();
      ReplacedFile csv((dir.path() / "xsummary.csv").string(), kReplace);
      csv.write("half of the new table");
      csv.finish();
      return std::raise(signal) == 0 ? 0 : 1;
    });
    EXPECT_EQ(end.signal, signal) << end.err;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"xsummary.csv"});
    EXPECT_EQ(dir.read("xsummary.csv"), "previous");
  }
}

// A report only its owner could read stays so, and one open to the group too.
TEST(ReplacedFile, ReplacementTakesThePreviousPermissionBits) {
  for (const auto mode : {fs::perms(0600), fs::perms(0664), fs::perms(0640)}) {
    const test::TempDir dir;
    dir.write("xdata.csv", "previous");
    fs::permissions(dir.path() / "xdata.csv", mode);
    ReplacedFile file(dir.str() + "/xdata.csv", kReplace);
    file.write("new");
    file.commit();
    EXPECT_EQ(dir.read("xdata.csv"), "new");
    EXPECT_EQ(fs::status(dir.path() / "xdata.csv").permissions() & fs::perms::mask, mode);
  }
}

// Three outputs, the last with a folder in its place: none is replaced, no hidden file stays.
TEST(ReplacedFile, SetIsPutInPlaceWholeOrNotAtAll) {
  const test::TempDir dir;
  dir.write("a.csv", "old a");
  dir.write("b.csv", "old b");
  fs::create_directory(dir.path() / "c.csv");
  try {
    ReplacedFile a(dir.str() + "/a.csv", kReplace), b(dir.str() + "/b.csv", kReplace),
        c(dir.str() + "/c.csv", kReplace);
    for (ReplacedFile* file : {&a, &b, &c}) file->write(std::string(100 * 1024, 'n'));
    commitAll({&a, &b, &c});
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.action(), FileError::Action::Create);
    EXPECT_EQ(error.errorNumber(), EISDIR);
    EXPECT_EQ(error.path(), dir.str() + "/c.csv");
  }
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
  EXPECT_EQ(dir.read("a.csv"), "old a");
  EXPECT_EQ(dir.read("b.csv"), "old b");
}

// A new file never goes over anything that stands in its place by the time it is complete,
// a link to nowhere included; the hidden file goes with the refusal.
TEST(ReplacedFile, NewFileRefusesWhatAppearedMeanwhile) {
  const test::TempDir dir;
  ReplacedFile file(dir.str() + "/a1.txt", kCreateNew);
  file.write("c=1");
  fs::create_symlink("nowhere", dir.path() / "a1.txt");
  try {
    file.commit();
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.errorNumber(), EEXIST);
  }
  EXPECT_TRUE(fs::is_symlink(dir.path() / "a1.txt"));
}

// A file finished early (synced while others are still being made) is finished once: the
// set's own finishing leaves it as it was, and it goes in place whole.
TEST(ReplacedFile, FileFinishedEarlyGoesInPlaceWithTheSet) {
  const test::TempDir dir;
  dir.write("a.csv", "old a");
  ReplacedFile a(dir.str() + "/a.csv", kReplace), b(dir.str() + "/b.csv", kReplace);
  a.write("new a");
  a.finish();
  a.finish();
  b.write("new b");
  commitAll({&a, &b});
  EXPECT_EQ(dir.read("a.csv"), "new a");
  EXPECT_EQ(dir.read("b.csv"), "new b");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.csv", "b.csv"}));
}

TEST(ReplacedFile, FileNotPutInPlaceLeavesNothing) {
  const test::TempDir dir;
  {
    ReplacedFile file(dir.str() + "/xdata.txt", kReplace);
    file.write(std::string(3 * 1024 * 1024, 'x'));  // written to the hidden file already
    EXPECT_EQ(namesIn(dir.path()).size(), 1u);
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

}  // namespace
}  // namespace shukei
