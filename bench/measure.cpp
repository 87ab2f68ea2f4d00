// bench-measure OUT COMMAND [ARG...]: runs the command and writes "SECONDS PEAK_KIB CPU_SECONDS"
// into the file OUT: its wall-clock time, the peak resident memory of the command alone
// (wait4) and its processor time (user and system), with a finer clock than time(1) offers.
// Exits with the command's status.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench-measure: %s: %s\n", what, std::strerror(errno));
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-measure OUT COMMAND [ARG...]\n");
    return 127;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    execvp(argv[2], argv + 2);
    fail(argv[2]);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) fail("wait4");
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) fail(argv[1]);
  const auto cpu = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  std::fprintf(out, "%.6f %ld %.6f\n", seconds.count(), usage.ru_maxrss,
               cpu(usage.ru_utime) + cpu(usage.ru_stime));
  std::fclose(out);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
