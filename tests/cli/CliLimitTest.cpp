// The real program under real limits of the system, in a child process: worker threads that
// cannot be started, a code conversion that finds no file descriptor for its tables, memory
// that runs out. None of them ends in an abort: with no threads every file is read in its
// turn and the results are the same; any other failure is a "★★★" message, exit status 2,
// and the folder exactly as it was (previous report and export kept, no temporary file).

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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer needs what the limits take away: address space, a thread of its own to look for
// leaks at the end, descriptors to check memory with. It would fail where the program does not.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kCommands[] = {"tally", "export", "templates", "summary"};
constexpr std::string_view kNoConverter = "★★★処理を中止しました：文字コードの変換表を開けません";
constexpr std::string_view kNoMemory = "★★★処理を中止しました：メモリが足りません。";

// Every file of a folder with its bytes, hidden ones (a temporary) included.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = test::readBytes(entry.path());
  }
  return files;
}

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

void expectStoppedAsItWas(const test::ChildRun& run, std::string_view message,
                          const std::map<std::string, std::string>& before,
                          const fs::path& folder) {
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.out.find(message), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(folder), before);
}

TEST(CliLimit, WorkerThreadsThatCannotStartMeanReadingEachFileInItsTurn) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs a thread of its own";
  for (const char* command : {"tally", "export", "summary"}) {
    SCOPED_TRACE(command);
    test::TempDir free, limited;
    writeSurvey(free);
    writeSurvey(limited);
    const test::CliResult expected = test::runShukei({command, free.str(), "--jobs", "4"});
    ASSERT_EQ(expected.status, 0) << expected.out;

    const test::ChildRun run =
        runLimited("-u 1", {command, limited.str(), "--jobs", "4"}, boundUser());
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

// The three streams, the output file (for the tally and the export), the file being read,
// and no descriptor left for the tables of code page 932, which the first file needs. Each
// command leaves the folder as it was, so the three run on the same one.
TEST(CliLimit, ConverterThatCannotOpenItsTablesStopsTheCommand) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs descriptors of its own";
  // Without read-ahead workers, whose files would take the descriptors in an order of their
  // own: the tables are then always what is missing first.
  const struct {
    const char* command;
    const char* descriptors;
    std::vector<std::string> options;
  } cases[] = {
      {"tally", "-n 5", {"--jobs=0"}}, {"export", "-n 5", {"--jobs=0"}}, {"templates", "-n 4", {}}};
  test::TempDir dir;
  writeSurvey(dir);
  const auto before = snapshot(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<std::string> args{c.command, dir.str()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::ChildRun run = runLimited(c.descriptors, args);
    expectStoppedAsItWas(run, kNoConverter, before, dir.path());
    EXPECT_NE(run.out.find(std::strerror(EMFILE)), std::string::npos) << run.out;
  }
}

// One descriptor more than the tables need, none for climbing from a template's folder to the
// working folder: where the folder lies is then unknown, never "outside".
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

// The summary's workbook keeps a scratch file for each sheet; with no descriptor left for
// one, or for the workbook itself, the library gives nothing back. The run stops with the
// output's name and the reason, and leaves no temporary file.
TEST(CliLimit, WorkbookWithoutDescriptorsStopsTheSummary) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs descriptors of its own";
  test::TempDir dir;
  writeSurvey(dir);
  const auto before = snapshot(dir.path());
  for (const char* descriptors : {"-n 6", "-n 7", "-n 8", "-n 9"}) {
    SCOPED_TRACE(descriptors);
    const test::ChildRun run = runLimited(descriptors, {"summary", dir.str(), "--jobs=0"});
    expectStoppedAsItWas(run, "xsummary.xlsx」", before, dir.path());
    EXPECT_NE(run.out.find(std::strerror(EMFILE)), std::string::npos) << run.out;
  }
}

// An answer line, and a class-list field, of 32 MB: the field reader holds a field whole,
// which 30 MB of address space cannot.
TEST(CliLimit, MemoryThatRunsOutStopsTheCommand) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
  const std::string huge(32 << 20, '1');
  test::TempDir dir;
  writeSurvey(dir);
  dir.write("b1.txt", cp932(crlf({"c=1年1組", "t=生活", "n=山田", "x=55-5", huge, "/end"})));
  dir.write("xclasses.txt", "new.txt,1-2,t," + huge + "\r\n");
  const auto before = snapshot(dir.path());
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    const test::ChildRun run = runLimited("-v 30000", {command, dir.str()});
    expectStoppedAsItWas(run, kNoMemory, before, dir.path());
  }
}

}  // namespace
}  // namespace shukei
