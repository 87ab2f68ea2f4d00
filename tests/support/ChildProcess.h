#pragma once
// Runs a piece of a test in a forked child process, with its standard output and error kept,
// for what must not happen in the test's own process: a signal that ends it, a limit, a
// closed descriptor, another user.

#include <sys/types.h>

#include <functional>
#include <string>

namespace shukei::test {

// What a child process did.
struct ChildEnd {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  int signal = 0;   // the signal that ended it; 0 when it exited
  std::string out;
  std::string err;
};

// Runs body in a forked child, its standard output and error into files, and exits with what
// it gives; watch runs in this process meanwhile with the child's id.
ChildEnd runInChild(
    const std::function<int()>& body, const std::function<void(pid_t)>& watch = [](pid_t) {});

}  // namespace shukei::test
