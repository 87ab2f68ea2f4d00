// The three outputs are replaced together or not at all. A rename that fails puts back the
// files replaced already and says the previous set was kept; a run killed at any rename
// leaves a record, and the next run first completes (or, when a new file is gone, undoes)
// that replacement, says so, and only then writes its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/ChildProcess.h"
#include "support/CommandRuns.h"
#include "support/TestFiles.h"
#include "text/FileSystem.h"

namespace shukei {
namespace {

constexpr const char* kOutputs[] = {"xsummary.xlsx", "xsummary.csv", "xsummary.html"};

// The rename of the outputs' set at which the fault strikes (1 to 3), and how.
std::atomic<int> g_faultAt{0};
std::atomic<int> g_renames{0};
std::atomic<bool> g_kill{false};

int faultAtChosenRename(const std::string& from, const std::string& /*to*/) {
  // Only the renames that put a new output in place are counted, not those putting one back.
  if (from.find("/.shukei-staging~") == std::string::npos) return 0;
  if (++g_renames != g_faultAt) return 0;
  if (g_kill) ::raise(SIGKILL);
  return EIO;
}

struct FaultAt {
  FaultAt(int rename, bool kill) {
    g_faultAt = rename;
    g_renames = 0;
    g_kill = kill;
    setRenameFault(faultAtChosenRename);
  }
  ~FaultAt() { setRenameFault(nullptr); }
};

void writePrevious(const test::TempDir& dir) {
  for (const char* name : {"a1.txt", "a2.txt", "b1.txt"}) {
    dir.write(name, test::answerFile("55-5", "12-3", 30));
  }
  for (const char* output : kOutputs) dir.write(output, std::string("previous ") + output);
}

bool isPrevious(const test::TempDir& dir, const char* output) {
  return dir.read(output) == std::string("previous ") + output;
}

// Hidden names in the folder: none may be left.
std::vector<std::string> hiddenNames(const test::TempDir& dir) {
  std::vector<std::string> hidden;
  for (const std::string& name : test::namesIn(dir.path())) {
    if (name.front() == '.') hidden.push_back(name);
  }
  return hidden;
}

bool said(const FolderFrame& frame, std::string_view words) {
  for (const std::string& message : test::oldestFirst(frame)) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

TEST(SummarySetTest, FailedRenameAtAnyOutputPutsThePreviousSetBack) {
  for (int rename = 1; rename <= 3; ++rename) {
    SCOPED_TRACE(rename);
    test::TempDir dir;
    writePrevious(dir);
    FolderFrame frame(dir.str());
    Outcome outcome = Outcome::Done;
    {
      const FaultAt fault(rename, false);
      outcome = runSummary(frame);
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    for (const char* output : kOutputs) EXPECT_TRUE(isPrevious(dir, output)) << output;
    EXPECT_EQ(hiddenNames(dir), std::vector<std::string>{});
    const std::string failed = std::string("「") + dir.str() + "/" + kOutputs[rename - 1] + "」";
    EXPECT_TRUE(said(frame, failed)) << "names the file that failed";
    EXPECT_TRUE(said(frame, std::strerror(EIO)));
    EXPECT_TRUE(
        said(frame, "前の xsummary.xlsx、xsummary.csv、xsummary.html をそのまま残しました"));
  }
}

TEST(SummarySetTest, FailedRenameWithoutPreviousFilesLeavesNone) {
  test::TempDir dir;
  writePrevious(dir);
  for (const char* output : kOutputs) std::filesystem::remove(dir.path() / output);
  FolderFrame frame(dir.str());
  {
    const FaultAt fault(3, false);
    EXPECT_EQ(runSummary(frame), Outcome::Failed);
  }
  for (const char* output : kOutputs) EXPECT_FALSE(dir.exists(output)) << output;
  EXPECT_EQ(hiddenNames(dir), std::vector<std::string>{});
  EXPECT_TRUE(said(frame, "どれも作成していません"));
}

// Killed at each rename, the run leaves its record; the next run's first act is to finish
// it. That run's own renames fail at once here, so what stands afterwards is what the
// recovery made: the killed run's whole set, or (its second new file removed meanwhile) the
// previous set whole.
TEST(SummarySetTest, RunKilledAtAnyRenameIsCompletedOrUndoneByTheNext) {
  for (const bool removeOneNew : {false, true}) {
    for (int rename = 1; rename <= 3; ++rename) {
      SCOPED_TRACE(std::to_string(rename) + (removeOneNew ? " one new file removed" : ""));
      test::TempDir dir;
      writePrevious(dir);
      const test::ChildEnd killed = test::inChild([&dir, rename] {
        const FaultAt fault(rename, true);
        FolderFrame frame(dir.str());
        runSummary(frame);
        return 0;
      });
      ASSERT_EQ(killed.signal, SIGKILL);
      if (removeOneNew) {
        for (const std::string& name : hiddenNames(dir)) {
          if (name.starts_with(".shukei-staging~xsummary.html.")) {
            std::filesystem::remove(dir.path() / name);
          }
        }
      }

      FolderFrame frame(dir.str());
      {
        // The next run's own set is not put in place: its first rename fails, after the
        // renames that complete the killed run's set.
        const FaultAt fault(removeOneNew ? 1 : 5 - rename, false);
        EXPECT_EQ(runSummary(frame), Outcome::Failed);
      }
      std::size_t previous = 0;
      for (const char* output : kOutputs) previous += isPrevious(dir, output) ? 1 : 0;
      if (removeOneNew) {
        EXPECT_EQ(previous, 3u);
        EXPECT_TRUE(said(frame, "前回途中で終わった集計のまとめの置き換えを取り消し"));
      } else {
        EXPECT_EQ(previous, 0u);
        EXPECT_NE(dir.read("xsummary.csv").find("a1.txt"), std::string::npos);
        EXPECT_TRUE(said(frame, "前回途中で終わった集計のまとめの置き換えを最後まで済ませました"));
      }
      EXPECT_EQ(hiddenNames(dir), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace shukei
