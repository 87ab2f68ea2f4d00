/*
 * Forks, runs the body in the child with its output sent to two files, and polls from the parent
 * until the child is reaped or has to be killed. The files are read only after the reaping, when
 * the child can write no more. They lie in a temporary folder that the parent alone removes, since
 * the child leaves through _exit and runs no destructors.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/TestFiles.h"

namespace shukei::test {
namespace {

// The child's end, waiting until deadline at most; a child still running then is killed.
ChildEnd reap(pid_t child, std::chrono::steady_clock::time_point deadline) {
  ChildEnd end;
  int status = 0;
  for (;;) {
    // WNOHANG returns at once with 0 while the child runs, which keeps the deadline check below
    // reachable.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return end;
    }
    if (std::chrono::steady_clock::now() >= deadline && !end.timedOut) {
      // The loop goes on after the kill, so the killed child is still reaped; timedOut keeps the
      // signal from being sent twice.
      end.timedOut = true;
      ::kill(child, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

}  // namespace

ChildEnd inChild(const std::function<int()>& body, const std::function<void(pid_t)>& watch,
                 std::chrono::seconds limit) {
  TempDir streams;
  const std::string outPath = (streams.path() / "out").string();
  const std::string errPath = (streams.path() / "err").string();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const pid_t child = ::fork();
  // A failed fork must never reach kill(): kill(-1, ...) signals every process of the user.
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
  // The child must be left unreaped by watch, or waitpid in reap fails. The deadline is looked at
  // only after watch returns.
  watch(child);
  ChildEnd end = reap(child, deadline);
  EXPECT_FALSE(end.timedOut) << "the child was still running after " << limit.count() << " s";
  // None when the child ended before opening them.
  std::ifstream out(outPath, std::ios::binary);
  end.out.assign(std::istreambuf_iterator<char>(out), {});
  std::ifstream err(errPath, std::ios::binary);
  end.err.assign(std::istreambuf_iterator<char>(err), {});
  return end;
}

bool hasEnded(pid_t child) {
  // With WNOHANG, waitid also returns 0 when nothing has ended; si_pid then stays 0 and tells the
  // two apart. WNOWAIT leaves the child for reap.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

}  // namespace shukei::test
