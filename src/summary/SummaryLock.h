#pragma once
// Summaries of one survey folder take turns, in this process or any other (the window and the
// command line alike): each holds a write lock on a hidden lock file of the folder from its
// start to the last rename, so that the workbook, the CSV and the page always come from the
// same run. Only someone who may write the folder can create that file, and only someone who
// may write the file can take the lock (its mode gives no one else the right to read it), so a
// user who can only read the folder never makes a summary wait. Whoever holds it may also
// finish what a run killed outright (SIGKILL, a power cut) left: no other run is writing.

#include <chrono>
#include <functional>
#include <string>

namespace shukei {

// The name of the lock file in the folder.
inline constexpr std::string_view kSummaryLockName = ".shukei-lock~xsummary";

class SummaryLock {
 public:
  // Takes the lock of folder. When another run holds it, waiting() is called at once, and the
  // lock is asked for again until it is free, patience has passed or stop() (when given) says
  // so: then timedOut(). Where the lock cannot be taken (a folder only read, a file system
  // without such locks) it is not held, and the summary goes on as before. Throws FileError
  // (Open) when the lock file cannot be opened for another reason (no descriptor left).
  SummaryLock(const std::string& folder, const std::function<void()>& waiting,
              std::chrono::milliseconds patience, const std::function<bool()>& stop = {});
  // Removes the lock file while it is held, then lets the lock go.
  ~SummaryLock();
  SummaryLock(const SummaryLock&) = delete;
  SummaryLock& operator=(const SummaryLock&) = delete;

  bool held() const { return m_fd >= 0; }
  // Another run held the lock for longer than the patience given, or the wait was stopped.
  bool timedOut() const { return m_timedOut; }
  bool stopped() const { return m_stopped; }

 private:
  enum class Attempt { Held, Busy, Unavailable };
  Attempt tryOnce();

  std::string m_path;  // the lock file
  int m_fd = -1;
  bool m_timedOut = false;
  bool m_stopped = false;
};

}  // namespace shukei
