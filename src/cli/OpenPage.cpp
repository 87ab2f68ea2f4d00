#include "cli/OpenPage.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace shukei {
namespace {

// How long xdg-open may take to say that nothing can open the page.
constexpr auto kVerdictWait = std::chrono::seconds(2);
constexpr auto kPoll = std::chrono::milliseconds(20);

}  // namespace

bool openWithDesktop(const std::string& path) {
  std::string program = "xdg-open";
  std::string argument = path;
  char* const argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open ends at once, with a status other than 0, when no application takes the page;
  // but it may also run a browser itself until that is closed, so one still running after a
  // short while has found what opens the page.
  const auto until = std::chrono::steady_clock::now() + kVerdictWait;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0) return true;  // not ours to wait for: it was started
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

}  // namespace shukei
