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

inline ChildRun runLimited(const std::string& ulimits, const std::vector<std::string>& args,
                           std::optional<uid_t> user = std::nullopt) {
  const std::string script = "ulimit " + ulimits + " && exec \"$0\" \"$@\"";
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

}  // namespace shukei::test
