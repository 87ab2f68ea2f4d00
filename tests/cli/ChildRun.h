#pragma once
// Runs the built shukei in a child process under real limits: a bash sets them with
// `ulimit` and then execs the program, optionally as another user (a limit on processes
// binds no root). What it printed is kept, and how it ended.

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace shukei::test {

struct ChildRun {
  int status;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// The exit status 126 of the child means it could not become the user.
constexpr int kCannotSwitchUser = 126;

inline ChildRun runLimited(const std::string& ulimits, const std::vector<std::string>& args,
                           std::optional<uid_t> user = std::nullopt) {
  const TempDir streams;
  const std::string outPath = (streams.path() / "out").string();
  const std::string errPath = (streams.path() / "err").string();
  const std::string script = "ulimit " + ulimits + " && exec \"$0\" \"$@\"";
  std::vector<const char*> argv{"bash", "-c", script.c_str(), SHUKEI_BINARY};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(125);
    ::close_range(3, ~0U, 0);  // a limit on descriptors counts the child's own alone
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) {
      _exit(kCannotSwitchUser);
    }
    ::execv("/bin/bash", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int wait = 0;
  ::waitpid(child, &wait, 0);
  const int status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
  return {status, readBytes(outPath), readBytes(errPath)};
}

}  // namespace shukei::test
