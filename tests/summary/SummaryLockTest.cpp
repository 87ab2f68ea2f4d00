// Summaries of one folder take turns: two at once, each with its own question file, always
// leave the three files of one of them, never a workbook of one and a page of the other. A
// run says at once that it waits while another holds the folder's lock, gives up after its
// patience, and is never held back by someone who can only read the folder; the hidden
// staging files that a killed run left behind are removed by the next run, once it holds the
// lock: only the names the summary itself makes, only regular files of one name.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/CommandRuns.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::cp932;
using test::crlf;

// The bytes of one member of a zip; empty when it cannot be read.
std::string zipMember(const std::string& path, const char* member) {
  std::string bytes;
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return bytes;
  if (unzLocateFile(zip, member, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    std::array<char, 4096> chunk{};
    int got = 0;
    while ((got = unzReadCurrentFile(zip, chunk.data(), chunk.size())) > 0)
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return bytes;
}

void writeSurvey(const test::TempDir& dir) {
  for (const char* name : {"a1.txt", "a2.txt", "b1.txt"}) {
    dir.write(name, test::answerFile("55-5", "12-3", 30));
  }
  dir.write("xqa.txt", cp932(crlf({"Aの問"})));
  dir.write("xqb.txt", cp932(crlf({"Bの問"})));
}

Outcome summarise(const test::TempDir& dir, const char* questions) {
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.questions = questions;
  options.questionsNamed = true;
  return runSummary(frame, options);
}

TEST(SummaryLockTest, TwoSummariesAtOnceLeaveTheFilesOfOne) {
  test::TempDir dir;
  writeSurvey(dir);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    Outcome a = Outcome::Busy;
    std::thread other([&dir, &a] { a = summarise(dir, "xqa.txt"); });
    const Outcome b = summarise(dir, "xqb.txt");
    other.join();
    EXPECT_EQ(a, Outcome::Done);
    EXPECT_EQ(b, Outcome::Done);
    const bool pageOfA = dir.read("xsummary.html").find("Aの問") != std::string::npos;
    // The question texts stand on the fourth sheet, 設問別, after まとめ, data and files.
    const std::string sheet = zipMember(dir.str() + "/xsummary.xlsx", "xl/worksheets/sheet4.xml");
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(sheet.find("Aの問") != std::string::npos, pageOfA);
    EXPECT_EQ(sheet.find("Bの問") != std::string::npos, !pageOfA);
    EXPECT_EQ(test::namesIn(dir.path()).size(), 8u) << "no staging file left";
  }
}

// What another summary of the folder holds: a write lock on the folder's lock file.
class HeldByAWriter {
 public:
  explicit HeldByAWriter(const test::TempDir& dir) {
    m_fd = ::open((dir.str() + "/.shukei-lock~xsummary").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC,
                  0600);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    EXPECT_EQ(::fcntl(m_fd, F_OFD_SETLK, &lock), 0);
  }
  ~HeldByAWriter() { release(); }
  void release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

constexpr std::string_view kWaiting =
    "この作業フォルダの集計のまとめを書いている別の実行が終わるのを待っています。";

bool said(const FolderFrame& frame, std::string_view words) {
  for (const std::string& message : test::oldestFirst(frame)) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

// The staging names carry a mark no user chooses: only regular files of that shape, of one
// name, go; a user's file of the shape the summary once used, a hard link of the mark's shape,
// a link and a folder all stay.
TEST(SummaryLockTest, StagingFilesOfAKilledRunGoOnceNoRunHoldsTheLock) {
  test::TempDir dir;
  writeSurvey(dir);
  test::TempDir outside;
  outside.write("kept", "kept");
  const char* stale[] = {".shukei-staging~xsummary.xlsx.AbC123",
                         ".shukei-staging~xsummary.csv.zz9zz9",
                         ".shukei-kept~xsummary.html.Q1w2E3"};
  for (const char* name : stale) dir.write(name, "left by a killed run");
  // Names the summary never makes, a hard link, a link, a folder: none of them is touched.
  const char* others[] = {".xsummary.xlsx.AbC123",
                          ".xsummary.csv.ABCDEF",
                          ".shukei-staging~xsummary.xlsx.AbC12",
                          ".shukei-staging~xsummary.xlsx.AbC1234",
                          ".shukei-staging~xsummary.pdf.AbC123",
                          ".shukei-staging~xsummary.csv.Ab-123",
                          "shukei-staging~xsummary.csv.AbC123",
                          ".shukei-staging~xsummary.html.HARD01"};
  for (const char* name : others) dir.write(name, "someone's");
  fs::create_hard_link(dir.path() / ".shukei-staging~xsummary.html.HARD01",
                       outside.path() / "second name");
  fs::create_symlink(outside.path() / "kept", dir.path() / ".shukei-staging~xsummary.csv.LINK01");
  fs::create_directory(dir.path() / ".shukei-staging~xsummary.html.DIR001");

  // Another run holds the lock: this one says at once that it waits, and writes nothing and
  // removes nothing meanwhile.
  HeldByAWriter held(dir);
  FolderFrame frame(dir.str());
  Outcome outcome = Outcome::Busy;
  std::thread run([&frame, &outcome] { outcome = runSummary(frame); });
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  for (const char* name : stale) EXPECT_TRUE(dir.exists(name)) << name;
  EXPECT_FALSE(dir.exists("xsummary.xlsx"));
  held.release();
  run.join();
  // The frame is the run's own while it runs: what it said is read once the run is over.
  EXPECT_TRUE(said(frame, kWaiting));

  EXPECT_EQ(outcome, Outcome::Done);
  for (const char* name : stale) EXPECT_FALSE(dir.exists(name)) << name;
  for (const char* name : others) EXPECT_EQ(dir.read(name), "someone's") << name;
  EXPECT_TRUE(fs::is_symlink(dir.path() / ".shukei-staging~xsummary.csv.LINK01"));
  EXPECT_TRUE(fs::is_directory(dir.path() / ".shukei-staging~xsummary.html.DIR001"));
  EXPECT_EQ(outside.read("kept"), "kept");
  EXPECT_TRUE(dir.exists("xsummary.xlsx"));
  EXPECT_FALSE(dir.exists(".shukei-lock~xsummary")) << "the lock file goes with the run";
}

// A wait is bounded: past the patience the run gives up, says so, and leaves the set as it
// was.
TEST(SummaryLockTest, RunGivesUpWaitingAfterItsPatience) {
  test::TempDir dir;
  writeSurvey(dir);
  dir.write("xsummary.csv", "previous");
  HeldByAWriter held(dir);
  const auto before = test::snapshot(dir.path());
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.lockPatience = std::chrono::milliseconds(500);
  EXPECT_EQ(runSummary(frame, options), Outcome::Failed);
  EXPECT_TRUE(said(frame, kWaiting));
  EXPECT_TRUE(said(frame, "1秒たっても終わらないため、待つのをやめました"));
  EXPECT_EQ(test::snapshot(dir.path()), before);
}

// What someone who may only read the folder can hold (a lock on the folder itself, a read
// lock on the lock file opened for reading) makes no summary wait.
TEST(SummaryLockTest, LockOfSomeoneWhoCanOnlyReadIsNotWaitedFor) {
  test::TempDir dir;
  writeSurvey(dir);
  const int folder = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.lockPatience = std::chrono::milliseconds(200);
  EXPECT_EQ(runSummary(frame, options), Outcome::Done);
  EXPECT_FALSE(said(frame, kWaiting));
  ::close(folder);
}

}  // namespace
}  // namespace shukei
