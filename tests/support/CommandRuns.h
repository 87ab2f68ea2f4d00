#pragma once
// Running a command on a folder frame from a test, and what every command must do when its
// button already reads "running".

#include <string>
#include <string_view>
#include <vector>

#include "frame/CommandFrame.h"
#include "frame/FolderFrame.h"
#include "frame/Outcome.h"
#include "support/TestFiles.h"

namespace shukei::test {

using CommandRun = Outcome (*)(CommandFrame&);

struct RunResult {
  Outcome outcome;
  std::vector<std::string> messages;  // oldest first
  std::string caption;                // of the command's button, after the run
};

// The frame's message list, oldest entry first.
std::vector<std::string> oldestFirst(const FolderFrame& frame);

// Runs the command of button on frame.
RunResult runIn(FolderFrame& frame, CommandRun run, Command button);

// Checks that the command, started on dir while its button reads "running", gives Busy and
// leaves no message, no file named wouldWrite and the caption as it was.
void expectBusyRunDoesNothing(const TempDir& dir, CommandRun run, Command button,
                              std::string_view wouldWrite);

}  // namespace shukei::test
