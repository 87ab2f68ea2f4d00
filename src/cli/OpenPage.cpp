#include "cli/OpenPage.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace shukei {

bool openWithDesktop(const std::string& path) {
  std::string program = "xdg-open";
  std::string argument = path;
  char* const argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // Not waited for: xdg-open may run the browser itself until it is closed.
  return ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace shukei
