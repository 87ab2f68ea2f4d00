#pragma once
// Work run beside the calling thread, on a thread of its own that never takes SIGINT, SIGTERM
// or SIGHUP (as the walk's workers do not), or, where no thread can be started (a limit on
// processes or memory, or a platform without threads), on the calling thread when it waits
// for it.

#include <exception>
#include <functional>
#include <thread>

namespace shukei {

class SideWork {
 public:
  explicit SideWork(std::function<void()> work);
  // Waits for work under way; what it threw is dropped (the caller is failing already).
  ~SideWork();
  SideWork(const SideWork&) = delete;
  SideWork& operator=(const SideWork&) = delete;

  // Waits for the work to end (runs it now when no thread took it) and rethrows what it threw.
  void wait();

 private:
  std::function<void()> m_work;
  std::exception_ptr m_failure;
  std::thread m_thread;
};

}  // namespace shukei
