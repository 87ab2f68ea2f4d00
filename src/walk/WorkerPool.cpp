#include "walk/WorkerPool.h"

#include <pthread.h>

#include <atomic>
#include <exception>
#include <utility>

#include "process/PendingFiles.h"

namespace shukei {

namespace {

std::atomic<WorkerPool*> g_pool{nullptr};
// The pool of the parent in a child made by fork: its threads are not in the child, so the
// child starts a pool of its own; the old one stays reachable, never used.
WorkerPool* g_parentsPool = nullptr;

void forgetParentsPool() { g_parentsPool = g_pool.exchange(nullptr); }

}  // namespace

WorkerPool& WorkerPool::shared() {
  static const int forking = ::pthread_atfork(nullptr, nullptr, forgetParentsPool);
  (void)forking;
  WorkerPool* pool = g_pool.load();
  if (pool != nullptr) return *pool;
  // Never destroyed: its threads wait idle when the process ends.
  auto* fresh = new WorkerPool;
  if (g_pool.compare_exchange_strong(pool, fresh)) return *fresh;
  delete fresh;
  return *pool;
}

unsigned WorkerPool::reserve(unsigned wanted) {
  const std::lock_guard lock(m_mutex);
  if (m_threads.size() < wanted) {
    const SignalsHeld held;  // the new threads inherit the signals held back
    while (m_threads.size() < wanted) {
      try {
        m_threads.emplace_back([this] { work(); });
      } catch (const std::exception&) {
        break;
      }
    }
  }
  return static_cast<unsigned>(std::min<std::size_t>(wanted, m_threads.size()));
}

void WorkerPool::post(Job job) {
  {
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_posted.notify_one();
}

void WorkerPool::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_posted.wait(lock, [&] { return !m_jobs.empty(); });
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what the job holds goes before the thread waits again
    lock.lock();
  }
}

}  // namespace shukei
