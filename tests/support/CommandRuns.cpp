/*
 * Runs a command on a folder frame and gathers what it left behind, or checks that a busy button
 * makes it leave nothing.
 */
#include "support/CommandRuns.h"

#include <gtest/gtest.h>

#include "frame/BusyCaption.h"

namespace shukei::test {

std::vector<std::string> oldestFirst(const FolderFrame& frame) {
  // The frame lists its newest message first, hence the reverse iterators.
  return {frame.messages().rbegin(), frame.messages().rend()};
}

RunResult runIn(FolderFrame& frame, CommandRun run, Command button) {
  const Outcome outcome = run(frame);
  return {outcome, oldestFirst(frame), frame.caption(button)};
}

// The folder must not hold wouldWrite beforehand, or the check fails.
void expectBusyRunDoesNothing(const TempDir& dir, CommandRun run, Command button,
                              std::string_view wouldWrite) {
  FolderFrame frame(dir.str());
  frame.setCaption(button, kRunningCaption);
  EXPECT_EQ(run(frame), Outcome::Busy);
  EXPECT_TRUE(frame.messages().empty());
  EXPECT_FALSE(dir.exists(wouldWrite)) << wouldWrite;
  EXPECT_EQ(frame.caption(button), kRunningCaption);
}

}  // namespace shukei::test
