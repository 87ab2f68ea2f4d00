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
// The pool locked across the fork under way, by the thread that forks.
WorkerPool* g_forkingPool = nullptr;
// The pool whose worker this thread is, if any: a job that forks does not wait for itself.
thread_local WorkerPool* t_poolOfThread = nullptr;

}  // namespace

WorkerPool& WorkerPool::shared() {
  static const int forking = ::pthread_atfork(
      &WorkerPool::beforeFork, &WorkerPool::afterForkInParent, &WorkerPool::afterForkInChild);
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
      ++m_busy;  // until it waits for its first job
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
  t_poolOfThread = this;
  std::unique_lock lock(m_mutex);
  for (;;) {
    --m_busy;
    if (m_forking) m_idle.notify_all();
    m_posted.wait(lock, [&] { return !m_jobs.empty() && !m_forking; });
    ++m_busy;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what the job holds goes before the thread waits again
    lock.lock();
  }
}

void WorkerPool::beforeFork() {
  WorkerPool* pool = g_pool.load();
  if (pool == nullptr) return;
  std::unique_lock lock(pool->m_mutex);
  pool->m_forking = true;
  const std::size_t self = t_poolOfThread == pool ? 1 : 0;
  pool->m_idle.wait(lock, [&] { return pool->m_busy == self; });
  lock.release();  // held until the fork is done
  g_forkingPool = pool;
}

void WorkerPool::afterForkInParent() {
  WorkerPool* pool = std::exchange(g_forkingPool, nullptr);
  if (pool == nullptr) return;
  pool->m_forking = false;
  pool->m_mutex.unlock();
  pool->m_posted.notify_all();  // the jobs posted meanwhile
}

void WorkerPool::afterForkInChild() {
  // The child's only thread holds the old pool's lock; the pool is left as it is, unused.
  g_forkingPool = nullptr;
  g_parentsPool = g_pool.exchange(nullptr);
  t_poolOfThread = nullptr;  // a job that forked is in a child with a pool of its own
}

}  // namespace shukei
