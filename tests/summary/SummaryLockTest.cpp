// Summaries of one folder take turns: two at once, each with its own question file, always
// leave the three files of one of them, never a workbook of one and a page of the other. A
// run waits while another holds the folder's lock, and the hidden staging files that a
// killed run left behind are removed by the next run, once it holds the lock: only the names
// the summary itself makes, only regular files.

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
    const std::string sheet = zipMember(dir.str() + "/xsummary.xlsx", "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(sheet.find("Aの問") != std::string::npos, pageOfA);
    EXPECT_EQ(sheet.find("Bの問") != std::string::npos, !pageOfA);
    EXPECT_EQ(test::namesIn(dir.path()).size(), 8u) << "no staging file left";
  }
}

TEST(SummaryLockTest, StagingFilesOfAKilledRunGoOnceNoRunHoldsTheLock) {
  test::TempDir dir;
  writeSurvey(dir);
  test::TempDir outside;
  outside.write("kept", "kept");
  const char* stale[] = {".xsummary.xlsx.AbC123", ".xsummary.csv.zz9zz9", ".xsummary.html.Q1w2E3"};
  for (const char* name : stale) dir.write(name, "left by a killed run");
  // Names the summary never makes, a link, a folder: none of them is touched.
  const char* others[] = {".xsummary.xlsx.AbC12", ".xsummary.xlsx.AbC1234", ".xsummary.pdf.AbC123",
                          ".xsummary.csv.Ab-123", "xsummary.csv.AbC123"};
  for (const char* name : others) dir.write(name, "someone's");
  fs::create_symlink(outside.path() / "kept", dir.path() / ".xsummary.csv.LINK01");
  fs::create_directory(dir.path() / ".xsummary.html.DIR001");

  // Another run holds the lock: this one waits, writes nothing and removes nothing meanwhile.
  const int held = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  FolderFrame frame(dir.str());
  Outcome outcome = Outcome::Busy;
  std::thread run([&frame, &outcome] { outcome = runSummary(frame); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const char* name : stale) EXPECT_TRUE(dir.exists(name)) << name;
  EXPECT_FALSE(dir.exists("xsummary.xlsx"));
  ::close(held);
  run.join();

  EXPECT_EQ(outcome, Outcome::Done);
  const auto messages = test::oldestFirst(frame);
  EXPECT_NE(
      std::find(messages.begin(), messages.end(),
                "この作業フォルダの集計のまとめを書いている別の実行が終わるのを待っています。"),
      messages.end());
  for (const char* name : stale) EXPECT_FALSE(dir.exists(name)) << name;
  for (const char* name : others) EXPECT_EQ(dir.read(name), "someone's") << name;
  EXPECT_TRUE(fs::is_symlink(dir.path() / ".xsummary.csv.LINK01"));
  EXPECT_TRUE(fs::is_directory(dir.path() / ".xsummary.html.DIR001"));
  EXPECT_EQ(outside.read("kept"), "kept");
  EXPECT_TRUE(dir.exists("xsummary.xlsx"));
}

}  // namespace
}  // namespace shukei
