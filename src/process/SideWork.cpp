#include "process/SideWork.h"

#include <system_error>
#include <utility>

#include "process/PendingFiles.h"
#include "process/Processors.h"

namespace shukei {

SideWork::SideWork(std::function<void()> work) : m_work(std::move(work)) {
  if (!threadsAvailable()) return;  // the page's core: the work waits for wait()
  try {
    const SignalsHeld held;  // the thread starts with them held, and keeps them so
    m_thread = std::thread([this] {
      try {
        m_work();
      } catch (...) {
        m_failure = std::current_exception();
      }
      m_work = nullptr;
    });
  } catch (const std::system_error&) {  // no thread: the work waits for wait()
  }
}

SideWork::~SideWork() {
  if (m_thread.joinable()) m_thread.join();
}

void SideWork::wait() {
  if (m_thread.joinable()) {
    m_thread.join();
  } else if (m_work) {
    std::function<void()> work = std::move(m_work);
    m_work = nullptr;
    work();
  }
  if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
}

}  // namespace shukei
