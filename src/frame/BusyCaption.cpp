#include "frame/BusyCaption.h"

namespace shukei {

BusyCaption::BusyCaption(CommandFrame& frame, Command command)
    : m_frame(frame), m_command(command) {
  if (m_frame.caption(m_command) == kRunningCaption) return;
  m_saved = m_frame.caption(m_command);
  m_frame.setCaption(m_command, kRunningCaption);
  m_held = true;
}

BusyCaption::~BusyCaption() {
  if (!m_held) return;
  try {
    m_frame.setCaption(m_command, m_saved);
  } catch (...) {
    // A destructor must not throw; a frame that cannot show a caption has nothing to show.
  }
}

}  // namespace shukei
