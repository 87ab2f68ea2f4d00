// A signal that ends the process removes the files registered for it, also when it comes
// while such a file is being created: between the file's creation and its registration, on
// the creating thread or on another one. Each case runs in a child process, which the signal
// ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "process/PendingFiles.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::ChildEnd;
using test::inChild;
using test::TempDir;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Exit statuses of a child that the signal did not end as it should.
constexpr int kNotCreated = 10;
constexpr int kNotEnded = 11;
constexpr int kNeverTaken = 12;

bool createFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

// Whether thread tid of this process is running a handler of signal: the handler's mask
// holds it then, and the signal is no longer pending.
bool inHandler(pid_t tid, int signal) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  const unsigned long long bit = 1ULL << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:")) return (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
  }
  return false;
}

TEST(PendingFiles, SignalDuringTheCreationWaitsForTheRegistration) {
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    const std::string path = (dir.path() / ".xdata.txt.abcdef").string();
    const ChildEnd end = inChild([&] {
      removePendingFilesOnSignals();
      std::optional<PendingFile> pending;  // outlives the creation, as a file's writer does
      {
        const PendingCreation creation;
        if (!createFile(path)) return kNotCreated;
        ::kill(::getpid(), signal);  // comes before the name is in the table
        pending.emplace(AT_FDCWD, path);
      }  // the signal, held back until here, ends the process
      return kNotEnded;
    });
    EXPECT_EQ(end.signal, signal) << "exit status " << end.status;
    EXPECT_FALSE(dir.exists(".xdata.txt.abcdef"));
  }
}

TEST(PendingFiles, SignalOnAnotherThreadDuringTheCreationWaitsForTheRegistration) {
  TempDir dir;
  const std::string path = (dir.path() / ".xdata.txt.abcdef").string();
  const ChildEnd end = inChild([&] {
    removePendingFilesOnSignals();
    std::atomic<pid_t> waiterId{0};
    // A thread that takes the signal; the creating thread holds it back.
    std::thread waiter([&waiterId] {
      waiterId.store(static_cast<pid_t>(::syscall(SYS_gettid)));
      for (;;) ::pause();
    });
    const pthread_t waiterThread = waiter.native_handle();
    waiter.detach();  // the process ends with it
    while (waiterId.load() == 0) std::this_thread::yield();
    std::optional<PendingFile> pending;
    {
      const PendingCreation creation;
      if (!createFile(path)) return kNotCreated;
      ::pthread_kill(waiterThread, SIGTERM);
      // The handler is running before the file is registered; without waiting for the
      // creation it would end the process now and leave the file.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!inHandler(waiterId.load(), SIGTERM)) {
        if (std::chrono::steady_clock::now() > until) return kNeverTaken;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      pending.emplace(AT_FDCWD, path);
    }
    std::this_thread::sleep_for(std::chrono::seconds(20));  // the handler ends the process
    return kNotEnded;
  });
  EXPECT_EQ(end.signal, SIGTERM) << "exit status " << end.status;
  EXPECT_FALSE(dir.exists(".xdata.txt.abcdef"));
}

}  // namespace
}  // namespace shukei
