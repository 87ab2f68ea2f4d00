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
#include <utility>

#include "walk/WorkerPool.h"

namespace shukei {

template <typename Result>
class OrderedWork {
 public:
  using Task = std::function<Result()>;

  // Runs the tasks on at most `workers` threads of the process's pool at a time. Idle
  // workers are set going once wakeAt tasks wait to be started: waking a thread can cost
  // more than a small task, so that they get a few tasks each. Tasks are only submitted
  // to work with workers. A thread that cannot be started (a limit on processes or
  // memory) leaves fewer workers, or none.
  explicit OrderedWork(unsigned workers, std::size_t wakeAt = 1)
      : m_pool(WorkerPool::shared()), m_workers(m_pool.reserve(workers)), m_wakeAt(wakeAt) {}

  // The tasks under way finish; those not started are dropped.
  ~OrderedWork() {
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_idle.wait(lock, [&] { return m_running == 0; });
  }

  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  std::size_t workers() const { return m_workers; }
  // Tasks submitted and not taken yet.
  std::size_t waiting() const { return m_submitted - m_taken; }

  void submit(Task task) {
    const std::size_t index = m_submitted++;
    const std::lock_guard lock(m_mutex);
    m_slots.emplace_back();
    m_queue.emplace_back(index, std::move(task));
    if (m_queue.size() >= m_wakeAt) startWorkers();
  }

  // The result of the oldest task not taken yet, waiting for it if need be; what the task
  // threw is thrown here. A task no worker has started yet is run here and now, since
  // waiting for a worker to come to it could only take longer. Needs waiting() > 0.
  Result take() {
    Slot slot;
    {
      std::unique_lock lock(m_mutex);
      if (!m_queue.empty() && m_queue.front().first == m_taken) {
        Task task = std::move(m_queue.front().second);
        m_queue.pop_front();
        lock.unlock();
        slot = run(task);
        lock.lock();
      } else {
        startWorkers();
        m_done.wait(lock, [&] { return m_slots.front().done(); });
        slot = std::move(m_slots.front());
      }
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

  // With m_mutex held: a worker for each waiting task, up to m_workers.
  void startWorkers() {
    while (m_running < m_workers && m_running < m_queue.size()) {
      ++m_running;
      m_pool.post([this] { work(); });
    }
  }

  // On a thread of the pool: runs tasks until none waits.
  void work() {
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty()) {
      auto [index, task] = std::move(m_queue.front());
      m_queue.pop_front();
      lock.unlock();
      Slot slot = run(task);
      task = nullptr;
      lock.lock();
      // Tasks are taken in order, so the ones before this are still in m_slots.
      m_slots[index - m_taken] = std::move(slot);
      if (index == m_taken) m_done.notify_one();  // take() waits for no other
    }
    if (--m_running == 0) m_idle.notify_all();
  }

  WorkerPool& m_pool;
  std::mutex m_mutex;
  std::condition_variable m_done;                    // the oldest task finished
  std::condition_variable m_idle;                    // no worker runs tasks of this work
  std::deque<std::pair<std::size_t, Task>> m_queue;  // not started yet, oldest first
  std::deque<Slot> m_slots;                          // from the oldest task not taken on
  const unsigned m_workers;
  const std::size_t m_wakeAt;
  std::size_t m_running = 0;  // workers posted to the pool and not done
  std::size_t m_submitted = 0;
  std::size_t m_taken = 0;
};

}  // namespace shukei
