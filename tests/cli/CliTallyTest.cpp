/*
 * Runs `shukei tally` in-process and checks the exit status, the text on both streams and the
 * files left in the folder. Every test starts from a fresh folder that SetUp fills with two good
 * answer files, so a status other than 0 comes from what the test adds or asks for. The tally()
 * helper puts the subcommand in front of the arguments, and the checks then read the result and
 * the folder together.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;

using test::CliResult;

// Takes args by value because the subcommand is inserted into it: {dir, "--jobs", "8"} runs as
// `shukei tally dir --jobs 8`, and the caller's list stays as it was.
CliResult tally(std::vector<std::string> args) {
  args.insert(args.begin(), "tally");
  return test::runShukei(args);
}

// Two small classes, as a teacher's survey folder holds them.
class CliTally : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.write("a1.txt", cp932(crlf({"c=1年1組", "t=学校生活アンケート", "n=山田 太郎", "x=55-5",
                                      "12-3", "40-5", "/end"})));
    m_dir.write(
        "a2.txt",
        cp932(crlf({"c=1年2組", "t=学校生活アンケート", "n=佐藤 花子", "x=55-5", "55-5", "/end"})));
    // The class list names a1.txt alone; a2.txt is tallied all the same, with status 0.
    m_dir.write("xclasses.txt", cp932(crlf({"a1.txt,1年1組,学校生活アンケート,山田 太郎"})));
  }
  test::TempDir m_dir;
};

TEST_F(CliTally, PrintsTheMessagesOldestFirst) {
  const CliResult run = tally({m_dir.str()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "a1.txt,1年1組,学校生活アンケート,山田 太郎,55-5\n集計しました。\n"
            "a2.txt,1年2組,学校生活アンケート,佐藤 花子,55-5\n集計しました。\n");
  EXPECT_EQ(run.err, "");
  // rfind from position 0 can match only at the start, so this pins the first columns of the
  // heading and leaves the rest of the report open.
  EXPECT_EQ(m_dir.read("xdata.csv").rfind("fileID,line,", 0), 0u);
}

TEST_F(CliTally, WritesTheReportNamedByTheOption) {
  const CliResult run = tally({m_dir.str(), "--report", "xresult.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(m_dir.exists("xresult.csv"));
  EXPECT_FALSE(m_dir.exists("xdata.csv"));
}

TEST_F(CliTally, ExitsWithOneOnAFaultyFile) {
  // The record "126" has a 6 where the pattern "55-5" has its hyphen. The file's messages come
  // after those of a1.txt and a2.txt, so looking at the end of the output is enough.
  m_dir.write(
      "b1.txt",
      cp932(crlf({"c=2年1組", "t=学校生活アンケート", "n=鈴木 一郎", "x=55-5", "126", "/end"})));
  const CliResult run = tally({m_dir.str()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.ends_with(
      "b1.txt,2年1組,学校生活アンケート,鈴木 一郎,55-5\n予期せぬ文字が使われています\n"
      "★★★ファイル内容に問題があり集計できませんでした。\n"))
      << run.out;
}

TEST_F(CliTally, JobsOptionChangesNothingButTheThreads) {
  const CliResult plain = tally({m_dir.str()});
  const std::string report = m_dir.read("xdata.csv");
  // 0, 1 and 8 are accepted and must give the plain run's output and report, byte for byte. In the
  // second loop -1 and 65 are refused like a word, and the message says --jobs though the short -j
  // was given.
  for (const char* jobs : {"0", "1", "8"}) {
    SCOPED_TRACE(jobs);
    const CliResult run = tally({m_dir.str(), "--jobs", jobs});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(m_dir.read("xdata.csv"), report);
  }
  for (const char* jobs : {"-1", "65", "many"}) {
    SCOPED_TRACE(jobs);
    const CliResult run = tally({m_dir.str(), "-j", jobs});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--jobs"), std::string::npos) << run.err;
  }
}

// Refused before anything is written, and told on stderr too.
TEST_F(CliTally, ExitsWithTwoWhenNothingCanBeTallied) {
  // Kept from before the runs, to show that a refused report name leaves the answer file whole.
  // "A1.TXT" differs from a1.txt in case only and is refused too.
  const std::string answers = m_dir.read("a1.txt");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* named;  // what the message must name
  } cases[] = {
      {"report name of an answer file", {m_dir.str(), "--report", "A1.TXT"}, "A1.TXT"},
      {"missing folder", {(m_dir.path() / "gone").string()}, "gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult run = tally(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("★★★", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.named), std::string::npos) << run.out;
    EXPECT_EQ(m_dir.read("a1.txt"), answers);
    EXPECT_FALSE(m_dir.exists("xdata.csv"));
  }
}

}  // namespace
}  // namespace shukei
