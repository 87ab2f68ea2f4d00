#pragma once
// The worker threads of the process, started once and kept: a walk over a folder, and the
// next one, hand their work to the same threads instead of starting and joining their own,
// which costs more than reading a small file on a busy machine.
//
// fork waits until every worker is idle, and no job starts meanwhile: a thread busy at that
// moment may hold a lock of the allocator (or of a sanitizer's runtime), which would then
// stay held for ever in the child. The child starts workers of its own on first use.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shukei {

class WorkerPool {
 public:
  using Job = std::function<void()>;

  // The one pool of the process; it starts with no thread and lives as long as the process.
  // A child made by fork gets a pool of its own.
  static WorkerPool& shared();

  // Starts threads until there are at least `wanted` of them, as far as the system lets it
  // (a limit on processes or memory), and gives how many of them there are, at most wanted.
  // Threads start with SIGINT, SIGTERM and SIGHUP held back: only the threads that create
  // files take them.
  unsigned reserve(unsigned wanted);
  // Runs job on one of the threads once one is free. A job must not throw, and must not
  // wait for another job: a fork waits for the jobs under way while no other starts.
  void post(Job job);

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

 private:
  WorkerPool() = default;
  ~WorkerPool() = default;  // never: the threads would have to be joined
  void work();

  // Around fork, on the thread that forks: waits until every other worker is idle and keeps
  // the pool locked until the fork is done, so that no thread of the pool runs meanwhile.
  static void beforeFork();
  static void afterForkInParent();
  static void afterForkInChild();

  std::mutex m_mutex;
  std::condition_variable m_posted;  // a job was posted, or a fork is done
  std::condition_variable m_idle;    // a worker went idle
  std::deque<Job> m_jobs;
  std::vector<std::thread> m_threads;
  std::size_t m_busy = 0;  // threads not waiting for a job: starting, or running one
  bool m_forking = false;  // a fork waits: no job starts
};

}  // namespace shukei
