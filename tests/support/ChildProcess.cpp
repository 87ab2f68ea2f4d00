#include "support/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/TestFiles.h"

namespace shukei::test {

ChildEnd runInChild(const std::function<int()>& body, const std::function<void(pid_t)>& watch) {
  const TempDir streams;
  const std::string outPath = (streams.path() / "out").string();
  const std::string errPath = (streams.path() / "err").string();
  const pid_t child = ::fork();
  // A failed fork must never reach a kill(): kill(-1, ...) signals every process of the user.
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return {};
  }
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(125);
    }
    ::close(out);
    ::close(err);
    ::_exit(body());
  }
  watch(child);
  int wait = 0;
  ::waitpid(child, &wait, 0);
  ChildEnd end;
  end.signal = WIFSIGNALED(wait) ? WTERMSIG(wait) : 0;
  end.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + end.signal;
  // A child ended before it could open them has none.
  end.out = std::filesystem::exists(outPath) ? readBytes(outPath) : std::string();
  end.err = std::filesystem::exists(errPath) ? readBytes(errPath) : std::string();
  return end;
}

}  // namespace shukei::test
