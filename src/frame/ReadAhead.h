#pragma once
// Reading answer files ahead of the run. Worker threads read and check the next few files
// of the listing while the run, on its own thread, takes their results strictly in listing
// order and does everything that shows or writes (selection, messages, captions, the
// output file). A job must therefore touch nothing but its own file and its result.
//
// Only a bounded number of results wait at any time, and only small files are read ahead
// (see fitsReadAhead), so memory stays flat however large the folder; a large file is read
// by the run itself when its turn comes, as if there were no workers at all.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace shukei {

// The files read ahead are at most this large; the output a job holds back, likewise.
inline constexpr std::size_t kReadAheadBytes = 128 * 1024;

// Whether the file at path is small enough to be read ahead. A file that cannot be looked
// at is read ahead, so that its failure is reported in its turn like any other.
bool fitsReadAhead(const std::string& path);

// The worker threads to use: as chosen, or else the processors this process may run on,
// less the run's own thread, at most 8 (0 on a single processor).
unsigned readAheadWorkers();
// Chooses the number of workers for the runs that follow (0: every file is read in its
// turn); nothing goes back to the default.
void chooseReadAheadWorkers(std::optional<unsigned> workers);

template <typename Result>
class ReadAhead {
 public:
  using Job = std::function<Result(std::size_t)>;

  // Runs job(0) to job(count - 1) on `workers` threads, at most 4 x workers ahead of take().
  // With no workers each job runs inside take().
  ReadAhead(std::size_t count, Job job, unsigned workers = readAheadWorkers())
      : m_job(std::move(job)),
        m_count(count),
        m_wakeAt(2 * std::size_t{workers}),
        m_slots(std::max<std::size_t>(4 * std::size_t{workers}, 1)) {
    for (unsigned w = 0; w < workers && w < count; ++w) m_threads.emplace_back([this] { work(); });
  }

  // Stops the workers: the jobs under way finish, no other starts.
  ~ReadAhead() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_room.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Whether jobs run on workers; with none, the caller may as well do each in its turn.
  bool readsAhead() const { return !m_threads.empty(); }

  // The result of the next job in order, waiting for it if need be; what the job threw is
  // thrown here.
  Result take() {
    if (m_threads.empty()) return m_job(m_taken++);
    Slot slot;
    bool wake = false;
    {
      std::unique_lock lock(m_mutex);
      Slot& waiting = m_slots[m_taken % m_slots.size()];
      m_ready.wait(lock, [&] { return waiting.done(); });
      slot = std::exchange(waiting, Slot{});
      ++m_taken;
      // Waking a thread costs more than a small file takes to read, so the workers that
      // ran out of room are woken together once there is room for a few files each.
      wake = m_taken + m_slots.size() - m_next >= m_wakeAt;
    }
    if (wake) m_room.notify_all();
    if (slot.error) std::rethrow_exception(slot.error);
    return std::move(*slot.result);
  }

 private:
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr error;
    bool done() const { return result.has_value() || error != nullptr; }
  };

  void work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_room.wait(lock, [&] {
        return m_stopping || m_next >= m_count || m_next < m_taken + m_slots.size();
      });
      if (m_stopping || m_next >= m_count) return;
      const std::size_t index = m_next++;
      lock.unlock();
      Slot slot;
      try {
        slot.result.emplace(m_job(index));
      } catch (...) {
        slot.error = std::current_exception();
      }
      lock.lock();
      m_slots[index % m_slots.size()] = std::move(slot);
      if (index == m_taken) m_ready.notify_one();  // take() waits for no other
    }
  }

  Job m_job;
  const std::size_t m_count;
  const std::size_t m_wakeAt;  // free slots at which the workers are woken
  std::mutex m_mutex;
  std::condition_variable m_ready;  // a slot was filled
  std::condition_variable m_room;   // a slot was emptied, or the workers are to stop
  std::vector<Slot> m_slots;        // job i waits in slot i % size
  std::size_t m_next = 0;           // the next job to start
  std::size_t m_taken = 0;          // the next job to take
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace shukei
