#pragma once
// A test body run in a forked child process, for what ends a process: a signal, _exit, or
// the standard descriptors spoiled on purpose. The parent never waits on it without end.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace shukei::test {

// What a child process did: its exit status or the signal that ended it, and its standard
// output and error. timedOut: it was still running at the limit and was killed (SIGKILL) then.
struct ChildEnd {
  bool exited = false;
  int status = -1;  // the exit status; -1 when a signal ended it
  int signal = 0;
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs body in a forked child, its standard output and error into files (body may point
// them elsewhere), its exit status what body
// gives; watch runs in the parent meanwhile with the child's id (always above 0). The child
// gets limit from the fork to end by itself.
ChildEnd inChild(
    const std::function<int()>& body, const std::function<void(pid_t)>& watch = [](pid_t) {},
    std::chrono::seconds limit = std::chrono::seconds(60));

// Whether the child has ended, leaving it to be reaped by inChild.
bool hasEnded(pid_t child);

}  // namespace shukei::test
