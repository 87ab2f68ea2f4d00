// Failures of the file system met by the real commands on real folders: a disk that fills
// up or a file size limit met while a report, the export or a template is written, a folder
// that is read-only, an answer file that vanishes or turns into a folder after the listing,
// and an output name that is a folder. In every case no file is lost: the previous report
// stays whole, no temporary or half-written file is left, every answer file keeps its
// bytes, the message names the file and the reason, and the command line exits with 2.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "CliRunner.h"
#include "export/Export.h"
#include "frame/FolderFrame.h"
#include "support/TestFiles.h"
#include "tally/Tally.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::cp932;
using test::crlf;
using test::runShukei;
using test::snapshot;

// The three commands with the file each of them writes into the survey below, and a file
// size that the write passes (the report and the export are kilobytes long, the template
// not far beyond 100 bytes).
struct Writer {
  const char* command;
  const char* output;
  rlim_t sizeLimit;
};
constexpr Writer kWriters[] = {
    {"tally", "xdata.csv", 1024}, {"export", "xdata.txt", 1024}, {"templates", "new.txt", 16}};

// Three good answer files of 200 lines each, so that a report or an export is some
// kilobytes long, a previous report and export that must survive a failed run, and a
// class list that asks for one new template.
void writeSurvey(const fs::path& folder) {
  std::string answers;
  for (int line = 0; line < 200; ++line) answers += "12-3-45\r\n";
  for (const char* name : {"a1.txt", "a2.txt", "b1.txt"}) {
    const std::string bytes =
        cp932(crlf({"c=1年1組", "t=生活アンケート", "n=山田 太郎", "x=55-5-55"})) + answers +
        "/end\r\n";
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  std::ofstream(folder / "xdata.csv", std::ios::binary) << "previous report\r\n";
  std::ofstream(folder / "xdata.txt", std::ios::binary) << "previous export\r\n";
  std::ofstream(folder / "xclasses.txt", std::ios::binary) << cp932(
      "a1.txt,1年1組,生活アンケート,山田 太郎\r\nnew.txt,1年2組,生活アンケート,佐藤 花子\r\n");
}

// A failed write as the command saw it: exit status 2, the output file and the reason
// in the message on both streams, and the folder exactly as before: no half-written
// template, no temporary file.
void expectWriteFailure(const CliResult& run, const Writer& writer, int errorNumber,
                        const std::map<std::string, std::string>& before, const fs::path& folder) {
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find(writer.output), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::strerror(errorNumber)), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(std::strerror(errorNumber)), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(folder), before);
}

// Writes of this process beyond limit bytes fail with EFBIG (SIGXFSZ ignored), until the
// guard ends. Works without privileges.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit reduced{limit, m_saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &reduced);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  void (*m_handler)(int) = nullptr;
};

TEST(CliFault, WriteBeyondTheFileSizeLimitLeavesTheFolderAsItWas) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.command);
    test::TempDir dir;
    writeSurvey(dir.path());
    const auto before = snapshot(dir.path());
    CliResult run;
    {
      const FileSizeLimit limit(writer.sizeLimit);
      run = runShukei({writer.command, dir.str()});
    }
    expectWriteFailure(run, writer, EFBIG, before, dir.path());
  }
}

// A small tmpfs mounted over a fresh folder; needs the right to mount (root, outside a
// locked-down container).
class SmallDisk {
 public:
  SmallDisk() : m_mounted(::mount("tmpfs", m_dir.str().c_str(), "tmpfs", 0, "size=64k") == 0) {}
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_dir.str().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return m_mounted; }
  const fs::path& path() const { return m_dir.path(); }
  std::string str() const { return m_dir.str(); }

  // Mounts it again read-only: every file in it may be read, none created or changed.
  bool makeReadOnly() const {
    return ::mount(nullptr, str().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Takes every free block with a file named "x…", which no command reads.
  void fill() const {
    std::ofstream filler(path() / "xfiller", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }

 private:
  test::TempDir m_dir;
  bool m_mounted;
};

TEST(CliFault, FullDiskLeavesTheFolderAsItWas) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.command);
    const SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    writeSurvey(disk.path());
    disk.fill();
    const auto before = snapshot(disk.path());
    const CliResult run = runShukei({writer.command, disk.str()});
    expectWriteFailure(run, writer, ENOSPC, before, disk.path());
  }
}

// The workbook's scratch files go to the system's temporary folder (TMPDIR), which is full
// while the survey folder has room: the library's writes there fail unseen, and the workbook
// it puts together would open in no spreadsheet. The summary reads it back, says which file
// and why, exits with 2 and keeps the three previous files.
TEST(CliFault, SummaryWithAFullScratchFolderKeepsThePreviousFiles) {
  const SmallDisk scratch;
  if (!scratch.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  scratch.fill();
  test::TempDir dir;
  writeSurvey(dir.path());
  for (const char* name : {"xsummary.xlsx", "xsummary.csv", "xsummary.html"}) {
    dir.write(name, std::string("previous ") + name);
  }
  const auto before = snapshot(dir.path());
  const test::ChildRun run =
      test::runAfter("export TMPDIR=" + scratch.str(), {"summary", dir.str()});
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.out.find("xsummary.xlsx」"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::strerror(ENOSPC)), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(CliFault, ReadOnlyFolderLeavesTheFolderAsItWas) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.command);
    const SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    writeSurvey(disk.path());
    ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
    const auto before = snapshot(disk.path());
    const CliResult run = runShukei({writer.command, disk.str()});
    expectWriteFailure(run, writer, EROFS, before, disk.path());
  }
}

TEST(CliFault, OutputNameThatIsAFolderIsLeftAlone) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* folder;
  } cases[] = {
      {"tally report", {"tally", "", "--report", "xresult"}, "xresult"},
      {"default tally report", {"tally", ""}, "xdata.csv"},
      {"export", {"export", ""}, "xdata.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeSurvey(dir.path());
    fs::remove(dir.path() / c.folder);
    fs::create_directory(dir.path() / c.folder);
    dir.write(std::string(c.folder) + "/kept.txt", "inside");
    const auto before = snapshot(dir.path());
    std::vector<std::string> args = c.args;
    args[1] = dir.str();
    const CliResult run = runShukei(args);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(c.folder), std::string::npos) << run.out;
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(dir.read(std::string(c.folder) + "/kept.txt"), "inside");
  }
}

// The listing is taken when the folder is set; the file goes, or becomes a folder, after
// that and before the command reads it. The tally stops with a failure and keeps the
// previous report; the export reports the file, goes on with the next one and fails.
TEST(CliFault, AnswerFileGoneAfterTheListing) {
  const struct {
    const char* name;
    Outcome (*command)(CommandFrame&);
    const char* output;
    bool replacedByFolder;
    Outcome outcome;
  } cases[] = {
      {"tally, file removed", runTally, "xdata.csv", false, Outcome::Failed},
      {"tally, file now a folder", runTally, "xdata.csv", true, Outcome::Failed},
      {"export, file removed", runExport, "xdata.txt", false, Outcome::Failed},
      {"export, file now a folder", runExport, "xdata.txt", true, Outcome::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeSurvey(dir.path());
    FolderFrame frame(dir.str());
    fs::remove(dir.path() / "a2.txt");
    if (c.replacedByFolder) fs::create_directory(dir.path() / "a2.txt");
    auto before = snapshot(dir.path());
    const std::string previous = before[c.output];
    before.erase(c.output);

    EXPECT_EQ(c.command(frame), c.outcome);
    const std::string reason = std::strerror(c.replacedByFolder ? EISDIR : ENOENT);
    ASSERT_FALSE(frame.messages().empty());
    bool told = false;
    for (const std::string& message : frame.messages()) {
      told = told || (message.find("a2.txt") != std::string::npos &&
                      message.find(reason) != std::string::npos);
    }
    EXPECT_TRUE(told) << frame.messages().front();
    auto after = snapshot(dir.path());
    const std::string written = after[c.output];
    after.erase(c.output);
    EXPECT_EQ(after, before);
    if (c.command == runTally) {
      EXPECT_EQ(written, previous);
    } else {  // the export went on: the records of b1.txt follow those of a1.txt
      EXPECT_NE(written.find("a1.txt,1,2,3,4,5,999\r\n"), std::string::npos);
      EXPECT_NE(written.find("b1.txt,1,2,3,4,5,999\r\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace shukei
