#pragma once
// The message list of the command line, printed line by line as the run goes on, and what a
// run needs to know of it afterwards: whether standard output took it, and which line to
// repeat on standard error.

#include <iosfwd>
#include <string>
#include <string_view>

namespace shukei {

// The text shown on a terminal for message: control characters (C0, DEL and C1) as visible
// signs, so that a name cannot move the cursor, change colours or retitle the window. Any
// other output gets the message as it is.
std::string terminalText(std::string_view message);

class MessagePrinter {
 public:
  // out is a terminal: each line is escaped and flushed at once.
  MessagePrinter(std::ostream& out, bool toTerminal);

  // Prints message as one line.
  void print(std::string_view message);
  // Flushes; false when any of the output could not be written.
  bool finish();

  // The line that standard error repeats for a failed run: the newest "★★★" message, or
  // else the newest message; empty when nothing was printed.
  const std::string& failureLine() const { return m_newestMark.empty() ? m_newest : m_newestMark; }
  // The standard-error line for output that could not be written.
  std::string outputFailureMessage() const;

 private:
  std::ostream& m_out;
  bool m_toTerminal;
  std::string m_newest;
  std::string m_newestMark;
};

}  // namespace shukei
