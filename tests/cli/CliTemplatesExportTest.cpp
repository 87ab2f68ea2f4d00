/*
 * Runs `templates` and `export` in-process on small folders and compares the files they write,
 * their messages and their exit status. The two ExitStatus tests reuse one folder from step to
 * step, so their steps depend on what earlier ones left there. Files are compared whole, line ends
 * included, so a change of format shows here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::crlf;
using test::TempDir;

using CliRun = test::CliResult;
using test::runShukei;

TEST(CliTemplates, PatternOptionGivesLinesFourAndFive) {
  struct Case {
    std::vector<std::string> options;
    const char* patternLine;
    // The row made from the pattern: space, dot and hyphen stay, other characters become 0. "3
    // 4.5-x" gives "0 0.0-0", the x included, and an empty pattern gives an empty line, which is
    // still written.
    const char* zeroRow;
    // Cases that leave this out use the default name; only the one with --classes sets its own.
    const char* classList = "xclasses.txt";
  };
  const Case cases[] = {
      {{}, "x=555-555-555-555-5555", "000-000-000-000-0000"},
      {{"--pattern=---"}, "x=---", "---"},
      {{"--pattern="}, "x=", ""},
      {{"--pattern=-5"}, "x=-5", "-0"},
      {{"--pattern", "3 4.5-x"}, "x=3 4.5-x", "0 0.0-0"},
      {{"--classes=list.txt", "--pattern=5"}, "x=5", "0", "list.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    SCOPED_TRACE(c.options.empty() ? "(no options)" : c.options.front());
    dir.write(c.classList, "a.txt,1,t,n\r\n");
    std::vector<std::string> args = {"templates", dir.str()};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const CliRun run = runShukei(args);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "a.txtを新規に作成しました。\n");
    EXPECT_EQ(dir.read("a.txt"), crlf({"c=1", "t=t", "n=n", c.patternLine, c.zeroRow, "/end"}));
  }
}

// The order matters: no class list gives 2, the first list creates a.txt, and the second run of
// the same list finds it there and still gives 0.
TEST(CliTemplates, ExitStatus) {
  TempDir dir;
  EXPECT_EQ(runShukei({"templates", dir.str()}).status, 2) << "no class list";
  dir.write("xclasses.txt", "a.txt,1,t,n\r\n");
  EXPECT_EQ(runShukei({"templates", dir.str()}).status, 0);
  const CliRun again = runShukei({"templates", dir.str()});
  EXPECT_EQ(again.status, 0) << "an existing file is no fault";
  EXPECT_EQ(again.out, "a.txtは，既に存在しています。⇒新規作成はしません。\n");
  // Three fields where the records above have four. The list is replaced, so a.txt is no longer in
  // it and the status comes from this record alone.
  dir.write("xclasses.txt", "b.txt,1,t\r\n");
  EXPECT_EQ(runShukei({"templates", dir.str()}).status, 2) << "incomplete record";
}

TEST(CliExport, ExitStatus) {
  const std::string good = crlf({"c=1", "t=t", "n=n", "x=5", "1", "/end"});
  TempDir dir;
  dir.write("a.txt", good);

  const CliRun done = runShukei({"export", dir.str()});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "a.txt\n");
  EXPECT_EQ(dir.read("xdata.txt"), "a.txt,1,999\r\n");

  // No "/end" here, so the status is 1, yet the record of a.txt is still exported and nothing of
  // b.txt is.
  dir.write("b.txt", "c=1\r\n");
  const CliRun faulty = runShukei({"export", dir.str()});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.out, "a.txt\nb.txt\n\"/end\" が 見つかりません\n");
  EXPECT_EQ(dir.read("xdata.txt"), "a.txt,1,999\r\n");

  TempDir blocked;
  blocked.write("a.txt", good);
  // Makes xdata.txt a folder with a file in it, so the export cannot put its output there. The
  // answer file is good, which leaves the output as the cause of status 2.
  blocked.write("xdata.txt/keep", "");
  const CliRun failed = runShukei({"export", blocked.str()});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("★★★"), std::string::npos) << failed.err;
}

}  // namespace
}  // namespace shukei
