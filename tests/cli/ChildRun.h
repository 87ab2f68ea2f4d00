#pragma once
// Runs the built shukei in a child process under real limits: a bash sets them with
// `ulimit` and then execs the program, optionally as another user (a limit on processes
// binds no root). What it printed is kept, and how it ended.

#include <grp.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace shukei::test {

using ChildRun = ChildEnd;

// The exit status 126 of the child means it could not become the user.
constexpr int kCannotSwitchUser = 126;

// Runs shukei ARGS after the shell commands setup (a test's own words: limits, variables).
inline ChildRun runAfter(const std::string& setup, const std::vector<std::string>& args,
                         std::optional<uid_t> user = std::nullopt) {
  const std::string script = setup + " && exec \"$0\" \"$@\"";
  std::vector<const char*> argv{"bash", "-c", script.c_str(), SHUKEI_BINARY};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return inChild([&argv, user] {
    ::close_range(3, ~0U, 0);  // a limit on descriptors counts the child's own alone
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) {
      return kCannotSwitchUser;
    }
    ::execv("/bin/bash", const_cast<char* const*>(argv.data()));
    return 127;
  });
}

// Runs shukei ARGS with a file size limit of blocks (of 1024 bytes). Its standard output and
// error go through pipes, which the limit does not bind, to the child's own files; the exit
// status is the program's, 128 + the signal that ended it.
inline ChildRun runWithFileSizeLimit(const std::string& blocks,
                                     const std::vector<std::string>& args) {
  const std::string script = "{ ( ulimit -f " + blocks +
                             " && exec \"$0\" \"$@\" ) 2>&1 1>&3 3>&- | cat >&2;"
                             " exit ${PIPESTATUS[0]}; } 3>&1 | cat; exit ${PIPESTATUS[0]}";
  std::vector<const char*> argv{"bash", "-c", script.c_str(), SHUKEI_BINARY};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return inChild([&argv] {
    ::execv("/bin/bash", const_cast<char* const*>(argv.data()));
    return 127;
  });
}

inline ChildRun runLimited(const std::string& ulimits, const std::vector<std::string>& args,
                           std::optional<uid_t> user = std::nullopt) {
  return runAfter("ulimit " + ulimits, args, user);
}

}  // namespace shukei::test
