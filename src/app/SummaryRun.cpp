/*
 * Lets a long command run on a second thread while the calling thread keeps a nested event loop
 * going. The command works on a frame that answers reads from copies taken beforehand and queues
 * its changes to the window's thread. A yes-or-no question travels the same way, and its asker
 * waits for the answer. Closing the window sets a flag that ends such waiting. The outcome is read
 * only after the thread has been joined.
 */
#include "app/SummaryRun.h"

#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/CommandFailure.h"

namespace shukei {
namespace {

// caption() and text() use the enumerator's value as an index into copies filled in the order of
// these two lists, so position i must hold the enumerator whose value is i.
constexpr std::array kCommands = {Command::Tally, Command::Templates, Command::Export,
                                  Command::Summary};
constexpr std::array kTexts = {TextBox::Report, TextBox::ClassList, TextBox::Pattern};

class ForwardingFrame : public CommandFrame {
 public:
  // Has to run before the second thread starts, since it reads the window directly; afterwards the
  // frame reaches the window only through post().
  ForwardingFrame(CommandFrame& window, QObject* context)
      : m_window(window),
        m_context(context),
        m_folder(window.workingFolder()),
        m_workers(window.readAheadWorkers()) {
    for (std::size_t i = 0; i < window.entryCount(); ++i) m_entries.push_back(window.entryName(i));
    for (std::size_t i = 0; i < kTexts.size(); ++i) m_texts[i] = window.text(kTexts[i]);
    for (std::size_t i = 0; i < kCommands.size(); ++i) m_captions[i] = window.caption(kCommands[i]);
  }

  std::string workingFolder() const override { return m_folder; }
  std::size_t entryCount() const override { return m_entries.size(); }
  std::string entryName(std::size_t index) const override {
    return index < m_entries.size() ? m_entries[index] : std::string();
  }
  std::optional<unsigned> readAheadWorkers() const override { return m_workers; }
  std::string text(TextBox box) const override { return m_texts[static_cast<std::size_t>(box)]; }
  std::string caption(Command command) const override {
    return m_captions[static_cast<std::size_t>(command)];
  }

  void selectEntry(std::size_t index) override {
    post([index](CommandFrame& window) { window.selectEntry(index); });
  }
  void addMessage(std::string_view message) override {
    post([text = std::string(message)](CommandFrame& window) { window.addMessage(text); });
  }
  void removeTopMessage() override {
    post([](CommandFrame& window) { window.removeTopMessage(); });
  }
  void setCaption(Command command, std::string_view caption) override {
    // The copy changes at once, so caption() gives the run its own new caption without waiting for
    // the window.
    m_captions[static_cast<std::size_t>(command)] = caption;
    post([command, text = std::string(caption)](CommandFrame& window) {
      window.setCaption(command, text);
    });
  }

 private:
  // Queued to the window's thread: the changes reach the window in the order they were made,
  // and none once the window is gone.
  template <typename Change>
  void post(Change change) {
    // The queued change holds a pointer to the window's frame and its own copies, not this: it may
    // run after the forwarding frame is gone.
    CommandFrame* window = &m_window;
    QMetaObject::invokeMethod(
        m_context, [window, change] { change(*window); }, Qt::QueuedConnection);
  }

  CommandFrame& m_window;
  QObject* m_context;
  std::string m_folder;
  std::optional<unsigned> m_workers;
  std::vector<std::string> m_entries;
  std::array<std::string, kTexts.size()> m_texts;
  std::array<std::string, kCommands.size()> m_captions;
};

// A question on its way to the window's thread and its answer; shared, since the asking
// thread may stop waiting for it.
struct Question {
  std::mutex guard;
  std::condition_variable answered;
  bool done = false;
  bool answer = false;
};

// stop() sets a flag without notifying the condition variable, so ask() wakes at this interval to
// look at the flag and notices a stop after about 50 ms.
constexpr std::chrono::milliseconds kAskingStep{50};

// Stops the run's waiting when the window is closed; the window closes as ever.
class CloseWatch : public QObject {
 public:
  CloseWatch(QObject* window, WindowThread& thread) : m_window(window), m_thread(thread) {
    m_window->installEventFilter(this);
  }
  ~CloseWatch() override { m_window->removeEventFilter(this); }
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_window && event->type() == QEvent::Close) m_thread.stop();
    return false;
  }

 private:
  QObject* m_window;
  WindowThread& m_thread;
};

}  // namespace

bool WindowThread::ask(const std::function<bool()>& question) const {
  auto asked = std::make_shared<Question>();
  QMetaObject::invokeMethod(
      m_context,
      [asked, question] {
        // Worked out before the lock is taken, so that a slow question does not keep the asker
        // from waking to check stopped().
        const bool answer = question();
        const std::lock_guard lock(asked->guard);
        asked->answer = answer;
        asked->done = true;
        asked->answered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(asked->guard);
  while (!asked->done && !stopped()) asked->answered.wait_for(lock, kAskingStep);
  return asked->done && asked->answer;
}

Outcome runOffWindowThread(CommandFrame& window, QObject* context,
                           const std::function<Outcome(CommandFrame&, const WindowThread&)>& run) {
  ForwardingFrame frame(window, context);
  WindowThread windowThread(context);
  const CloseWatch closing(context, windowThread);
  Outcome outcome = Outcome::Failed;
  QEventLoop events;
  std::thread thread([&] {
    try {
      outcome = run(frame, windowThread);
    } catch (...) {
      // An exception leaving a std::thread would end the program. The report goes through frame,
      // so its changes are queued ahead of the quit below.
      outcome = reportFailure(frame);
    }
    // After every change the run made: the loop ends once they have all reached the window.
    QMetaObject::invokeMethod(&events, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The quit is queued, so a run that is over before exec() starts still ends this loop.
  events.exec();
  windowThread.stop();  // left early when the application quits: a waiting run gives up
  thread.join();
  return outcome;
}

}  // namespace shukei
