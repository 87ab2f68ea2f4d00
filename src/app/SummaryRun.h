#pragma once
// The summary run off the window's thread, so that the window repaints, shows each message as
// it comes (the wait for another summary of the folder too) and can be closed meanwhile. The
// run gets a frame of its own: the listing, the texts and the captions as they were when it
// started, everything it changes handed to the window's frame on the window's thread, in
// order.

#include <atomic>
#include <functional>

#include "frame/CommandFrame.h"
#include "frame/Outcome.h"

class QObject;

namespace shukei {

// What the run's thread may ask of the window's.
class WindowThread {
 public:
  explicit WindowThread(QObject* context) : m_context(context) {}
  // True once the window is closed or its event loop is being left: a run that waits should
  // give up then.
  bool stopped() const { return m_stopped.load(); }
  // Runs question on the window's thread and gives its answer; false when the window's loop
  // is left before it could.
  bool ask(const std::function<bool()>& question) const;
  void stop() { m_stopped = true; }

 private:
  QObject* m_context;
  std::atomic<bool> m_stopped{false};
};

// Runs run(frame, thread) on a thread of its own with a frame that forwards to window
// (context: the object on whose thread the window's frame is used) and keeps the window's
// events going until it ends.
Outcome runOffWindowThread(CommandFrame& window, QObject* context,
                           const std::function<Outcome(CommandFrame&, const WindowThread&)>& run);

}  // namespace shukei
