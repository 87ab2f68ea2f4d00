#include "answers/PendingFiles.h"

#include <fcntl.h>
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

extern "C" void removePendingAndEnd(int signal) {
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
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kSignals) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

void removePendingFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removePendingAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned constant on Linux
  for (const int signal : kSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace shukei
