#pragma once
// Reading answer files ahead of the run. Worker threads read and check the next few files
// of the listing while the run, on its own thread, takes their results strictly in listing
// order and does everything that shows or writes (selection, messages, captions, the
// output file). A job must therefore touch nothing but its own file and its result.
//
// Only a bounded number of results wait at any time, and only small files are read ahead
// (see openToReadAhead), so memory stays flat however large the folder; a large file is read
// by the run itself when its turn comes, as if there were no workers at all.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "files/FileSystem.h"
#include "walk/OrderedWork.h"

namespace shukei {

// The files read ahead are at most this large; the output a job holds back, likewise.
inline constexpr std::size_t kReadAheadBytes = std::size_t{128} * 1024;

// An answer file opened to be read ahead: its descriptor, and its size as it was opened.
struct OpenedFile {
  UniqueFd file;
  std::uint64_t size = 0;
};

// What opening a file to read it ahead found.
enum class AheadFit { Opened, TooLarge, NotOpened };

// Opens the file at path for reading, as an answer file is opened, and tells whether it is
// small enough to be read ahead; opened holds it when it is. A file that cannot be opened
// is read ahead all the same, so that its failure is reported in its turn like any other.
AheadFit openToReadAhead(const std::string& path, OpenedFile& opened);

// The worker threads that suit the machine: the processors this process may run on, less
// the run's own thread, at most 8 (0 on a single processor).
unsigned machineWorkers();

// The workers a walk runs with: as asked, or as suit the machine when not asked; none where
// no thread can start, so that the walk reads each file in its turn.
unsigned workersToRun(std::optional<unsigned> asked);

template <typename Result>
class ReadAhead {
 public:
  using Task = std::function<Result()>;
  using MakeTask = std::function<Task(std::size_t)>;

  // Runs the tasks of makeTask(0) to makeTask(count - 1) on `workers` threads, at most
  // 4 x workers ahead of take() (perWorker x workers, for results that hold more). makeTask
  // is called in that order on the thread that constructs and takes, so it may read what
  // that thread owns, and a task carries what it needs; with no workers each task is made
  // and run inside take().
  ReadAhead(std::size_t count, MakeTask makeTask, unsigned workers, std::size_t perWorker = 4)
      : m_makeTask(std::move(makeTask)),
        m_count(count),
        m_window(perWorker * std::size_t{workers}) {
    // Without workers there is no work to hand over, nor its queues to make: a walk of one
    // small folder after another would pay for them each time.
    const auto used = static_cast<unsigned>(std::min<std::size_t>(workers, count));
    if (used == 0) return;
    m_work.emplace(used,
                   std::max<std::size_t>(1, std::min(2 * std::size_t{workers}, m_window / 2)));
    submitMore();
  }

  // Whether tasks run on workers; with none, the caller may as well do each in its turn.
  bool readsAhead() const { return m_work && m_work->workers() > 0; }

  // The result of the next task in order, waiting for it if need be; what the task threw is
  // thrown here. On destruction the tasks under way finish and no other starts.
  Result take() {
    if (!readsAhead()) return m_makeTask(m_next++)();
    Result result = m_work->take();
    submitMore();
    return result;
  }

 private:
  void submitMore() {
    if (!readsAhead()) return;
    while (m_next < m_count && m_work->waiting() < m_window) m_work->submit(m_makeTask(m_next++));
  }

  MakeTask m_makeTask;
  const std::size_t m_count;
  const std::size_t m_window;                 // tasks submitted and not taken, at most
  std::size_t m_next = 0;                     // the next task to make
  std::optional<OrderedWork<Result>> m_work;  // only with workers
};

}  // namespace shukei
