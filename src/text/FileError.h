#pragma once
// A failure of the file system: what was being done, to which file, and the system's reason.
// Content faults of an answer file are no FileError; they are values (answers/Rules.h).

#include <stdexcept>
#include <string>

namespace shukei {

// The error number of a file that is there but is no regular file (a FIFO, a device, a
// socket): opening or reading it could wait or go on for ever, so it is refused.
inline constexpr int kNotRegularFile = -1;
// The error number of an output whose writing ended without a reason (the work that wrote it
// crashed).
inline constexpr int kWorkEnded = -2;

// The reason for an error number: the system's text, or our own words for our own numbers.
std::string failureReason(int errorNumber);

class FileError : public std::runtime_error {
 public:
  enum class Action { Open, Create, Read, Write, List };

  // errorNumber is an errno value or kNotRegularFile; the reason is failureReason's text.
  FileError(Action action, std::string path, int errorNumber);

  Action action() const { return m_action; }
  const std::string& path() const { return m_path; }
  int errorNumber() const { return m_errorNumber; }

 private:
  Action m_action;
  std::string m_path;
  int m_errorNumber;
};

// The message-list entry for a failure: "★★★", what could not be done, the file, the reason.
std::string fileFailureMessage(const FileError& error);

}  // namespace shukei
