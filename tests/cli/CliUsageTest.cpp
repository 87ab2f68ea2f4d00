/*
 * Checks how the command line is parsed, through in-process runs: misuse ends with status 2 and a
 * message on stderr, while help and version end with status 0 and print on stdout. Most cases need
 * no folder, as the run ends before one is read. The last test uses real folders, because what an
 * empty option value did shows only in the files written or not written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::CliResult;
using test::crlf;
using test::runShukei;
using test::TempDir;

// A misused command line is one line on stderr that names what was wrong, and nothing runs.
TEST(CliUsage, ErrorsNameTheBadArgument) {
  // `named` is a part of the message, not all of it. Errors within a subcommand carry its name in
  // front ("tally: ..."), and an unknown first word is reported even when a valid subcommand
  // follows it.
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{}, "a subcommand is required"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"bogus"}, "unknown subcommand 'bogus'"},
      {{"bogus", "tally"}, "unknown subcommand 'bogus'"},
      {{"tally", "--bogus"}, "tally: unknown option '--bogus'"},
      {{"templates", "-x"}, "templates: unknown option '-x'"},
      {{"tally", "a", "b"}, "tally: unexpected argument 'b'"},
      {{"export", "--report=x.csv"}, "export: unknown option '--report=x.csv'"},
      {{"tally", "--jobs"}, "--jobs"},
      {{"tally", "--jobs=", "."}, "--jobs"},
      {{"export", "--jobs=two"}, "--jobs"},
  };
  for (const auto& c : cases) {
    // front() and back() need at least one argument, and the first case has none.
    SCOPED_TRACE(c.args.empty() ? "(nothing)" : c.args.front() + " " + c.args.back());
    const CliResult run = runShukei(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("shukei: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // The first line break must be the last character. On an empty err, size() - 1 wraps round to
    // npos and this would hold, so the check of the "shukei: " prefix is needed beside it.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

TEST(CliUsage, HelpShowsAnExampleAndTheExitStatuses) {
  for (const char* command : {"tally", "templates", "export"}) {
    SCOPED_TRACE(command);
    const CliResult run = runShukei({command, "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(std::string("Example:\n  shukei ") + command), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Exit status:\n  0  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  2  a usage error"), std::string::npos) << run.out;
  }
  const CliResult top = runShukei({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("Exit status:"), std::string::npos) << top.out;
  const CliResult version = runShukei({"--version"});
  EXPECT_EQ(version.status, 0);
  // Only the start is compared, so a new version number does not break the test.
  EXPECT_EQ(version.out.rfind("shukei ", 0), 0u) << version.out;
}

// `--name=` is an empty value; the argument after it is never taken as the value.
TEST(CliUsage, EmptyValueNeverTakesTheNextArgument) {
  TempDir dir;
  dir.write("xclasses.txt", "a.txt,1,t,n\r\n");
  // Had the option taken the folder as its pattern, the "x=" line below would hold the path, and
  // a.txt would not be in this folder.
  const CliResult made = runShukei({"templates", "--pattern=", dir.str()});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(dir.read("a.txt"), crlf({"c=1", "t=t", "n=n", "x=", "", "/end"}));

  // Replaces the template with an answer file that has a pattern and a record, so that the empty
  // report name is what the tally is refused for.
  dir.write("a.txt", crlf({"c=1", "t=t", "n=n", "x=5", "1", "/end"}));
  const CliResult refused = runShukei({"tally", dir.str(), "--report=", "--jobs=0"});
  EXPECT_EQ(refused.status, 2);
  // The empty name, shown between its quotation marks. Had --report= taken the next argument, a
  // report called "--jobs=0" would be in the folder, which the check below rules out.
  EXPECT_NE(refused.err.find("「」"), std::string::npos) << refused.err;
  EXPECT_FALSE(dir.exists("--jobs=0"));
  EXPECT_FALSE(dir.exists("xdata.csv"));

  // After "--" every argument is a folder, even one that looks like an empty option.
  const CliResult folder = runShukei({"tally", "--", "--report="});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("--report="), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace shukei
