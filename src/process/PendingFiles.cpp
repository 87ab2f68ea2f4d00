#include "process/PendingFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace shukei {
namespace {

// A handler may touch nothing but lock-free atomics and async-signal-safe calls, so the
// table is fixed in size and each name is copied into it in advance.
constexpr std::size_t kSlots = 32;
constexpr std::size_t kNameSize = 4096;

enum SlotState : int { kFree, kFilling, kPending, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  int folder = AT_FDCWD;
  std::array<char, kNameSize> name{};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

std::array<Slot, kSlots> g_slots;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Files being created and not yet registered, and whether the handler is ending the process.
// Both are sequentially consistent: either the handler sees a creation that has begun and
// waits for it, or the creation sees the handler and does not begin.
std::atomic<int> g_creating{0};
std::atomic<bool> g_ending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler sets the flag");

// How long the handler waits for a creation on another thread: a file system that hangs
// must not keep the signal from ending the process.
constexpr int kCreationWaitSteps = 10'000;
constexpr long kCreationWaitStepNanoseconds = 1'000'000;

void waitForCreations() {
  const timespec step{0, kCreationWaitStepNanoseconds};
  for (int i = 0; i < kCreationWaitSteps && g_creating.load() > 0; ++i) ::nanosleep(&step, nullptr);
}

sigset_t endingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kSignals) sigaddset(&signals, signal);
  return signals;
}

extern "C" void removePendingAndEnd(int signal) {
  g_ending.store(true);
  waitForCreations();
  for (Slot& slot : g_slots) {
    int expected = kPending;
    // A slot taken here is never given back: the process ends below.
    if (slot.state.compare_exchange_strong(expected, kRemoving)) {
      ::unlinkat(slot.folder, slot.name.data(), 0);
    }
  }
  // SA_RESETHAND has put the default action back; it ends the process once this returns.
  ::raise(signal);
}

}  // namespace

PendingFile::PendingFile(int folder, const std::string& name) {
  if (name.size() >= kNameSize) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    slot.folder = folder;
    std::memcpy(slot.name.data(), name.c_str(), name.size() + 1);
    slot.state.store(kPending);
    m_slot = static_cast<int>(i);
    return;
  }
}

void PendingFile::release() {
  if (m_slot < 0) return;
  int expected = kPending;
  // When the handler has claimed the slot, it is removing the file and ending the process;
  // the slot stays claimed.
  g_slots[static_cast<std::size_t>(m_slot)].state.compare_exchange_strong(expected, kFree);
  m_slot = -1;
}

SignalsHeld::SignalsHeld() {
  const sigset_t signals = endingSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, &m_previous);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

PendingCreation::PendingCreation() {
  g_creating.fetch_add(1);
  if (!g_ending.load()) return;
  // The handler is removing the registered files on another thread and ends the process
  // next; a file created now would outlive it.
  g_creating.fetch_sub(1);
  for (;;) ::pause();
}

PendingCreation::~PendingCreation() { g_creating.fetch_sub(1); }

void removePendingFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removePendingAndEnd;
  action.sa_mask = endingSignals();
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned constant on Linux
  for (const int signal : kSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // Past the file size limit the default of SIGXFSZ ends the process with a file half
  // written; ignored, the write fails with EFBIG and is handled as any other failed write.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace shukei
