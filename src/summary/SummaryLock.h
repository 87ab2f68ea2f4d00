#pragma once
// Summaries of one survey folder take turns, in this process or any other (the window and the
// command line alike): each holds an advisory lock (flock) on the folder from the staging of
// its three files to the last rename, so that the workbook, the CSV and the page always come
// from the same run. Whoever holds it may also clear the hidden staging files that a run
// killed outright (SIGKILL, a power cut) left behind: no other run can be writing them.

#include <string>

namespace shukei {

class SummaryLock {
 public:
  // Takes the lock of folder, waiting for the run that holds it; waiting() is called first
  // when it has to wait. Where the file system has no such locks it is not held, and the
  // summary goes on as before. Throws FileError (Open) when the folder cannot be opened.
  template <typename Waiting>
  SummaryLock(const std::string& folder, Waiting waiting) : SummaryLock(folder) {
    if (!m_held && m_busy) {
      waiting();
      wait();
    }
  }
  ~SummaryLock();
  SummaryLock(const SummaryLock&) = delete;
  SummaryLock& operator=(const SummaryLock&) = delete;

  bool held() const { return m_held; }
  // Removes the hidden staging files of the summary (".xsummary.xlsx.XXXXXX" and the like,
  // regular files only) that no run is writing: only while the lock is held.
  void removeStaleStaging() const;

 private:
  explicit SummaryLock(const std::string& folder);
  void wait();

  std::string m_folder;
  int m_fd = -1;
  bool m_held = false;
  bool m_busy = false;  // another run holds it
};

}  // namespace shukei
