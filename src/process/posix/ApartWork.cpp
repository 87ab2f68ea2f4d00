#include "process/ApartWork.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "process/SideWork.h"

namespace shukei {
namespace {

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer ends a child of a process with threads when the child starts one.
constexpr bool kChildren = false;
#else
constexpr bool kChildren = true;
#endif

// In the child: standard error goes nowhere, so that a library's own lines never mix with
// the program's diagnostics; the program says what failed.
void silenceErrors() {
  const int none = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (none >= 0) {
    ::dup2(none, STDERR_FILENO);
    ::close(none);
  } else {
    ::close(STDERR_FILENO);
  }
}

void writeCode(int fd, int code) {
  const char* bytes = reinterpret_cast<const char*>(&code);
  std::size_t left = sizeof code;
  while (left > 0) {
    const ssize_t written = ::write(fd, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

ApartWork::ApartWork(std::function<int()> work) : m_work(std::move(work)) {
  int ends[2];
  if (!kChildren || ::pipe2(ends, O_CLOEXEC) != 0) {
    runBeside();
    return;
  }
  const pid_t child = ::fork();
  if (child < 0) {  // a limit on processes, or no memory for one
    ::close(ends[0]);
    ::close(ends[1]);
    runBeside();
    return;
  }
  if (child == 0) {
    ::close(ends[0]);
    silenceErrors();
    writeCode(ends[1], m_work());
    ::_exit(0);  // nothing of the parent's is flushed or destroyed twice
  }
  ::close(ends[1]);
  m_child = child;
  m_report = ends[0];
}

void ApartWork::runBeside() {
  m_beside = std::make_unique<SideWork>([this] { m_code = m_work(); });
}

ApartWork::~ApartWork() {
  if (m_child >= 0) {
    ::kill(m_child, SIGKILL);
    wait();
  }
  m_beside.reset();  // a thread under way is waited for; work no thread took is dropped
}

int ApartWork::wait() {
  if (m_beside) {
    m_beside->wait();
    m_beside.reset();
    return m_code;
  }
  if (m_child < 0) return m_code;
  int code = 0;
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&code);
  while (got < sizeof code) {
    const ssize_t read = ::read(m_report, bytes + got, sizeof code - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  ::close(m_report);
  int status = 0;
  while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
  }
  m_child = -1;
  const bool whole = got == sizeof code && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  m_code = whole ? code : kEndedAbruptly;
  return m_code;
}

}  // namespace shukei
