#pragma once
// Work handed to worker threads and taken back in the order it was handed over. The thread
// that submits is the only one that takes; it decides how much is under way at a time.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "process/PendingFiles.h"

namespace shukei {

template <typename Result>
class OrderedWork {
 public:
  using Task = std::function<Result()>;

  // Idle workers are woken once wakeAt tasks wait to be started (or when take() would
  // wait): waking a thread can cost more than a small task, so that they get a few tasks
  // each. Tasks are only submitted to a pool with workers. A thread that cannot be started
  // (a limit on processes or memory) leaves the pool with fewer workers, or none.
  explicit OrderedWork(unsigned workers, std::size_t wakeAt = 1) : m_wakeAt(wakeAt) {
    m_threads.reserve(workers);
    // Workers inherit SIGINT, SIGTERM and SIGHUP held back: only the submitting thread takes
    // them, so none ends the process while that thread holds them to register a new file.
    const SignalsHeld held;
    for (unsigned w = 0; w < workers; ++w) {
      try {
        m_threads.emplace_back([this] { work(); });
      } catch (const std::exception&) {
        break;
      }
    }
  }

  // The tasks under way finish; those not started are dropped.
  ~OrderedWork() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  std::size_t workers() const { return m_threads.size(); }
  // Tasks submitted and not taken yet.
  std::size_t waiting() const { return m_submitted - m_taken; }

  void submit(Task task) {
    const std::size_t index = m_submitted++;
    bool wake = false;
    {
      const std::lock_guard lock(m_mutex);
      m_slots.emplace_back();
      m_queue.emplace_back(index, std::move(task));
      wake = m_idle > 0 && m_queue.size() >= m_wakeAt;
    }
    if (wake) m_queued.notify_all();
  }

  // The result of the oldest task not taken yet, waiting for it if need be; what the task
  // threw is thrown here. Needs waiting() > 0.
  Result take() {
    Slot slot;
    {
      std::unique_lock lock(m_mutex);
      if (!m_slots.front().done() && !m_queue.empty() && m_idle > 0) m_queued.notify_all();
      m_done.wait(lock, [&] { return m_slots.front().done(); });
      slot = std::move(m_slots.front());
      m_slots.pop_front();
      ++m_taken;
    }
    if (slot.error) std::rethrow_exception(slot.error);
    return std::move(*slot.result);
  }

 private:
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr error;
    bool done() const { return result.has_value() || error != nullptr; }
  };

  static Slot run(Task& task) {
    Slot slot;
    try {
      slot.result.emplace(task());
    } catch (...) {
      slot.error = std::current_exception();
    }
    return slot;
  }

  void work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      ++m_idle;
      m_queued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
      --m_idle;
      if (m_stopping) return;
      auto [index, task] = std::move(m_queue.front());
      m_queue.pop_front();
      lock.unlock();
      Slot slot = run(task);
      lock.lock();
      // Tasks are taken in order, so the ones before this are still in m_slots.
      m_slots[index - m_taken] = std::move(slot);
      if (index == m_taken) m_done.notify_one();  // take() waits for no other
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_queued;  // a task was queued, or the workers are to stop
  std::condition_variable m_done;    // the oldest task finished
  std::deque<std::pair<std::size_t, Task>> m_queue;  // not started yet, oldest first
  std::deque<Slot> m_slots;                          // from the oldest task not taken on
  const std::size_t m_wakeAt;
  std::size_t m_idle = 0;  // workers waiting for a task
  std::size_t m_submitted = 0;
  std::size_t m_taken = 0;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace shukei
