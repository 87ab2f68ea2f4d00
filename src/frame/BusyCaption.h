#pragma once
// The frame of every command: its button reads "running" while it runs, a second start
// meanwhile does nothing, and the caption comes back on every way out, exceptions included.

#include <string>

#include "frame/CommandFrame.h"

namespace shukei {

inline constexpr std::string_view kRunningCaption = "running";

class BusyCaption {
 public:
  // Saves the caption and shows "running", unless the button already reads "running":
  // then nothing changes and the guard is not held.
  BusyCaption(CommandFrame& frame, Command command);
  ~BusyCaption();
  BusyCaption(const BusyCaption&) = delete;
  BusyCaption& operator=(const BusyCaption&) = delete;

  // Whether this run may go on.
  bool held() const { return m_held; }

 private:
  CommandFrame& m_frame;
  Command m_command;
  std::string m_saved;
  bool m_held = false;
};

}  // namespace shukei
