#pragma once
// The progress line of a long run on a terminal's standard error: "n / count", redrawn in
// place, and wiped before a message line would be printed over it.

#include <cstddef>
#include <iosfwd>

namespace shukei {

class ProgressLine {
 public:
  // shown: err is a terminal. sharedWithMessages: the messages go to a terminal as well,
  // where they would land on the progress line.
  ProgressLine(std::ostream& err, bool shown, bool sharedWithMessages);

  // Entry index of count is being read; drawn for large folders only, every few entries.
  void show(std::size_t index, std::size_t count);
  // Wipes the line before a message line, when both share the terminal.
  void clear();
  // Wipes the line at the end of the run.
  void end();
  // Wipes the line, when drawn, before a line of err's own (a diagnostic); it is drawn
  // again at the next step.
  void wipe();

 private:
  std::ostream& m_err;
  bool m_shown;
  bool m_shared;
  bool m_drawn = false;
};

}  // namespace shukei
