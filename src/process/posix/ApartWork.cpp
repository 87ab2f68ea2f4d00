#include "process/ApartWork.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "process/SideWork.h"

namespace shukei {
namespace {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// ThreadSanitizer ends a child of a process with threads when the child starts one, and
// AddressSanitizer's allocator keeps no lock apart at a fork: a child made while another
// thread (the window's) allocated would wait on that lock for ever.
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

}  // namespace

ApartWork::ApartWork(std::function<int()> work, std::size_t room)
    : m_work(std::move(work)), m_room(room) {
  // The child's code comes back through memory the two share, which needs no descriptor: a
  // limit on them is among what the work must be able to fail on.
  void* shared = kChildren ? ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE,
                                    MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                           : MAP_FAILED;
  if (shared == MAP_FAILED) {
    runBeside();
    return;
  }
  m_report = static_cast<int*>(shared);
  *m_report = kEndedAbruptly;
  const pid_t child = ::fork();
  if (child < 0) {  // a limit on processes, or no memory for one
    ::munmap(shared, sizeof(int));
    m_report = nullptr;
    runBeside();
    return;
  }
  if (child == 0) {
    silenceErrors();
    *m_report = roomFor() ? m_work() : kNoRoom;
    ::_exit(0);  // nothing of the parent's is flushed or destroyed twice
  }
  m_child = child;
}

void ApartWork::runBeside() {
  m_beside = std::make_unique<SideWork>([this] { m_code = roomFor() ? m_work() : kNoRoom; });
}

bool ApartWork::roomFor() const {
  // Only reserved, never touched: what a limit of address space (ulimit -v) counts.
  void* room =
      ::mmap(nullptr, m_room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, m_room);
  return true;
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
  int status = 0;
  while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
  }
  m_child = -1;
  const bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  m_code = whole ? *m_report : kEndedAbruptly;
  ::munmap(m_report, sizeof(int));
  m_report = nullptr;
  return m_code;
}

}  // namespace shukei
