// The real program under real limits of the system, in a child process: worker threads that
// cannot be started, too few file descriptors, memory that is scarce. None of them ends in an
// abort: with no threads every file is read in its turn and the results are the same, as they are
// with little memory for long lines; any other failure is a "★★★" message, exit status 2, and the
// folder exactly as it was (previous report and export kept, no temporary file).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "CliRunner.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::cp932;
using test::crlf;
using test::runLimited;
using test::snapshot;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer needs what the limits take away: address space, a thread of its own to look for
// leaks at the end, descriptors to check memory with. It would fail where the program does not.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The commands whose memory stays flat whatever the input (the summary keeps figures per file).
constexpr const char* kCommands[] = {"tally", "export", "templates"};
// What a limit of descriptors once ended in, when code page 932 was read through the system's
// converter; the program opens no converter any more.
constexpr std::string_view kNoConverter = "文字コードの変換表を開けません";

// Five answer files, enough for the workers to have some each, the previous report and
// export, and a class list that asks for one new template. Open to every user, since a
// limit on processes only binds a user who is not root.
void writeSurvey(const test::TempDir& dir) {
  for (const char* name : {"a1.txt", "a2.txt", "a3.txt", "b1.txt", "b2.txt"}) {
    dir.write(name, test::answerFile("55-5", "12-3", 50));
  }
  dir.write("xdata.csv", "previous report\r\n");
  dir.write("xdata.txt", "previous export\r\n");
  dir.write("xclasses.txt", cp932("new.txt,1年2組,生活アンケート,佐藤 花子\r\n"));
  fs::permissions(dir.path(), fs::perms::all);
}

// The user a limit on processes binds: this one, or "nobody" for root.
std::optional<uid_t> boundUser() {
  constexpr uid_t kNobody = 65534;
  return ::getuid() == 0 ? std::optional(kNobody) : std::nullopt;
}

TEST(CliLimit, WorkerThreadsThatCannotStartMeanReadingEachFileInItsTurn) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs a thread of its own";
  for (const char* command : {"tally", "export", "summary"}) {
    SCOPED_TRACE(command);
    test::TempDir free, limited;
    writeSurvey(free);
    writeSurvey(limited);
    // The summary's title, the folder's name by default, the same for both folders.
    std::vector<std::string> freeArgs = {command, free.str(), "--jobs", "4"};
    std::vector<std::string> limitedArgs = {command, limited.str(), "--jobs", "4"};
    if (std::string(command) == "summary") {
      for (auto* args : {&freeArgs, &limitedArgs}) args->insert(args->end(), {"--title", "調査"});
    }
    const test::CliResult expected = test::runShukei(freeArgs);
    ASSERT_EQ(expected.status, 0) << expected.out;

    const test::ChildRun run = runLimited("-u 1", limitedArgs, boundUser());
    if (run.status == test::kCannotSwitchUser) GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, "");
    auto written = snapshot(limited.path());
    auto expectedFiles = snapshot(free.path());
    // The workbook holds the moment it was written; its sheets are read in the summary tests.
    EXPECT_EQ(written.erase("xsummary.xlsx"), expectedFiles.erase("xsummary.xlsx"));
    EXPECT_EQ(written, expectedFiles);
  }
}

// A handful of descriptors: the three streams, then the output file and the file being read
// compete for the rest; code page 932 is the program's own tables and needs none. Which of
// them is refused depends on how many the process holds at its start (a test runner may hand
// it more), so every limit from four up is tried: each ends either well or in a ★★★ message
// that names the want of descriptors, with exit status 2 and no hidden temporary left. The
// tally and the templates leave the folder as it was; the export goes on past an answer file
// it cannot open, so only its xdata.txt may differ. The three commands run on the same folder.
TEST(CliLimit, TooFewDescriptorsStopTheCommandAndLeaveTheFolderAsItWas) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs descriptors of its own";
  test::TempDir dir;
  writeSurvey(dir);
  const std::string previousExport = "previous export\r\n";
  int refused = 0;
  for (const std::string command : {"tally", "export", "templates"}) {
    for (const char* descriptors : {"-n 4", "-n 5", "-n 6", "-n 7", "-n 8", "-n 9"}) {
      SCOPED_TRACE(command + " " + descriptors);
      dir.write("xdata.txt", previousExport);
      const auto before = snapshot(dir.path());
      const test::ChildRun run = runLimited(descriptors, {command, dir.str()});
      EXPECT_EQ(run.out.find(kNoConverter), std::string::npos) << run.out;
      if (run.status == 0) {  // enough descriptors after all
        fs::remove(dir.path() / "new.txt");
        continue;
      }
      ++refused;
      auto after = snapshot(dir.path());
      if (command == "export") after["xdata.txt"] = previousExport;
      EXPECT_EQ(after, before);  // no temporary left, nothing else touched
      EXPECT_EQ(run.status, 2) << run.out << run.err;
      EXPECT_NE(run.out.find("★★★"), std::string::npos) << run.out;
      EXPECT_NE(run.err.find("★★★"), std::string::npos) << run.err;
      EXPECT_NE(run.out.find(std::strerror(EMFILE)), std::string::npos) << run.out;
    }
  }
  EXPECT_GT(refused, 0);  // the lowest limits leave no descriptor for a file
}

// The summary opens more files than the other commands: its three outputs, the workbook's
// scratch file per sheet. Whichever of them the limit denies,
// the summary stops with a message and leaves the folder as it was, never with a crash.
TEST(CliLimit, SummaryWithoutDescriptorsForItsFilesStops) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs descriptors of its own";
  test::TempDir dir;
  writeSurvey(dir);
  const auto before = snapshot(dir.path());
  for (int descriptors = 4; descriptors <= 9; ++descriptors) {
    SCOPED_TRACE(descriptors);
    const test::ChildRun run =
        runLimited("-n " + std::to_string(descriptors), {"summary", dir.str()});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("★★★"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(".xsummary"), std::string::npos) << "the hidden name: " << run.out;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// Descriptors for the streams, the class list and the working folder, none for climbing from
// a template's folder to the working folder: where the folder lies is then unknown, never
// "outside".
TEST(CliLimit, TemplateFolderThatCannotBeClimbedForWantOfDescriptorsIsUncheckable) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs descriptors of its own";
  test::TempDir dir;
  writeSurvey(dir);
  const auto before = snapshot(dir.path());
  const test::ChildRun run = runLimited("-n 5", {"templates", dir.str()});
  EXPECT_EQ(run.out.find("作業フォルダの外"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string("new.txtは，確認できないため作成しません。（") +
                         std::strerror(EMFILE) + "）"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(snapshot(dir.path()), before);
}

// A file size limit (`ulimit -f`) met by any command, at its first byte or on the way: the
// write fails (SIGXFSZ would end the run with a file half written under its name or a hidden
// temporary left), the message names the file and the reason, the exit status is 2, and the
// folder is exactly as it was: previous outputs whole, no template, no temporary. The
// summary's workbook is written through scratch files of the system's temporary folder, which
// the limit cuts short too.
TEST(CliLimit, FileSizeLimitIsAWriteFailureOfEveryCommand) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer writes a file of its own before main, and the limit ends it there.
  GTEST_SKIP() << "ThreadSanitizer writes a file of its own before the program starts";
#endif
  const struct {
    const char* command;
    std::vector<std::string> outputs;  // the run names one of them
    std::vector<const char*> limits;   // in blocks of 1024 bytes, each below what is written
  } cases[] = {
      {"tally", {"xdata.csv"}, {"0", "1"}},
      {"export", {"xdata.txt"}, {"0", "1"}},
      {"templates", {"new.txt"}, {"0"}},
      {"summary", {"xsummary.xlsx", "xsummary.csv", "xsummary.html"}, {"0", "2", "8"}},
  };
  test::TempDir dir;
  writeSurvey(dir);
  for (const char* name : {"xsummary.xlsx", "xsummary.csv", "xsummary.html"}) {
    dir.write(name, std::string("previous ") + name);
  }
  const auto before = snapshot(dir.path());
  for (const auto& c : cases) {
    for (const char* limit : c.limits) {
      SCOPED_TRACE(std::string(c.command) + " -f " + limit);
      const test::ChildRun run = test::runWithFileSizeLimit(limit, {c.command, dir.str()});
      EXPECT_EQ(run.status, 2) << run.out << run.err;
      bool named = false;
      for (const std::string& output : c.outputs) {
        named = named || run.out.find(output + "」") != std::string::npos;
      }
      EXPECT_TRUE(named) << run.out;
      EXPECT_NE(run.out.find(std::strerror(EFBIG)), std::string::npos) << run.out;
      EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
      EXPECT_EQ(snapshot(dir.path()), before);
    }
  }
}

// An answer line, and a class-list field, of 32 MB within 30 MB of address space: no field
// is ever held whole, so every command runs as it does without the limit.
TEST(CliLimit, LongLinesAndFieldsNeedLittleMemory) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
  const std::string huge(32 << 20, '1');
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    test::TempDir free, limited;
    for (const test::TempDir* dir : {&free, &limited}) {
      writeSurvey(*dir);
      dir->write("b1.txt", cp932(crlf({"c=1年1組", "t=生活", "n=山田", "x=55-5", huge, "/end"})));
      dir->write("xclasses.txt", "new.txt,1-2,t," + huge + "\r\n");
    }
    const test::CliResult expected = test::runShukei({command, free.str()});
    const test::ChildRun run = runLimited("-v 30000", {command, limited.str()});
    EXPECT_EQ(run.status, expected.status) << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(snapshot(limited.path()), snapshot(free.path()));
  }
}

}  // namespace
}  // namespace shukei
