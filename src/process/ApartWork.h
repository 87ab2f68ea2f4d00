#pragma once
// Work run apart from the process where the platform can make a child process for it: a
// library that cannot report a failure (memory that runs out) and crashes instead then ends
// the child only, and what it prints on standard error goes nowhere. Where no child can be
// made (a limit on processes, the page's core) it runs beside the calling thread as SideWork
// runs it. The work must touch nothing but files: in a child, what it changes in memory is
// lost.

#include <cstddef>
#include <functional>
#include <memory>

namespace shukei {

class SideWork;

// The code of work that ended without giving one (a crash, a signal).
inline constexpr int kEndedAbruptly = -1;
// The code of work that was not begun: the address space it needs could not be had.
inline constexpr int kNoRoom = -2;

class ApartWork {
 public:
  // work gives 0, or a positive code of its failure; it must not throw. room: the address
  // space it needs beyond what the process holds, which is asked for before it begins, so
  // that a limit of it fails the work at once instead of in the midst of a library.
  ApartWork(std::function<int()> work, std::size_t room);
  // Ends the work under way (the caller is failing already) and waits for its end.
  ~ApartWork();
  ApartWork(const ApartWork&) = delete;
  ApartWork& operator=(const ApartWork&) = delete;

  // Waits for the work to end (runs it now when neither a child nor a thread took it) and
  // gives its code, or kEndedAbruptly.
  int wait();

 private:
  void runBeside();
  // Whether room bytes of address space can be had now.
  bool roomFor() const;

  std::function<int()> m_work;
  std::size_t m_room;
  int m_child = -1;         // the process id of the child, while it runs
  int* m_report = nullptr;  // where the child leaves its code, in memory both share
  int m_code = 0;
  std::unique_ptr<SideWork> m_beside;  // where no child could be made
};

}  // namespace shukei
