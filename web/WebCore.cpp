// The core as the page's worker calls it: one picked folder at a time, its listing for File1,
// the three texts, and the four commands. What a run shows goes to the worker's JavaScript
// while it happens, in batches (pageEvents), so the page can show it while the run goes on.

#include <emscripten.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/Export.h"
#include "frame/CommandFailure.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "tally/Tally.h"
#include "templates/Templates.h"
#include "text/Encoding.h"

// clang-format off
// events: what a run has shown since the last call, each event its kind, its text and a NUL.
EM_JS(void, pageEvents, (const char* events, std::size_t size), {
  Module.page.events(HEAPU8.subarray(events, events + size));
});
EM_JS(double, pageNow, (), { return performance.now(); });
EM_JS(void, pageOpen, (const char* path, std::size_t size), {
  Module.page.open(HEAPU8.slice(path, path + size));
});
// clang-format on

namespace shukei {
namespace {

// What a run shows, handed to the worker's JavaScript in batches, about every 40 ms: a tally
// of 2,000 files shows 2,000 messages and selections, and a call out of the module and a
// decoding for each were an eighth of its time. Only the newest selection is worth showing
// (File1 may hold thousands of entries); it goes last in its batch.
class EventBatch {
 public:
  void message(std::string_view text) { add('m', text); }
  void removeTop() { add('r', {}); }
  void diagnostic(std::string_view line) { add('d', line); }
  void select(std::size_t index, std::size_t count) {
    m_selection = std::to_string(index) + ' ' + std::to_string(count);
    due();
  }
  // Hands over what has gathered.
  void flush() {
    if (m_selection) {
      append('s', *m_selection);
      m_selection.reset();
    }
    if (!m_events.empty()) pageEvents(m_events.data(), m_events.size());
    m_events.clear();
    m_last = pageNow();
  }

 private:
  void add(char kind, std::string_view text) {
    append(kind, text);
    due();
  }
  void append(char kind, std::string_view text) {
    m_events += kind;
    m_events += text;
    m_events += '\0';
  }
  void due() {
    if (pageNow() - m_last > 40) flush();
  }
  std::string m_events;
  std::optional<std::string> m_selection;
  double m_last = 0;
};

EventBatch events;

// The page's command frame: the picked folder in the worker's memory file system, whose
// messages, diagnostics and selections go to the page as they come.
class WebFrame : public FolderFrame {
 public:
  // Lists the folder at once, as File1 does when a folder is picked. Throws FileError.
  explicit WebFrame(std::string folder);
  void addMessage(std::string_view message) override;
  void removeTopMessage() override;
  void showMessagesNow() override;
};

WebFrame::WebFrame(std::string folder) : FolderFrame(std::move(folder)) {
  onSelect([](std::size_t index, std::size_t count) { events.select(index, count); });
  onDiagnostic([](std::string_view line) { events.diagnostic(line); });
}

void WebFrame::addMessage(std::string_view message) {
  FolderFrame::addMessage(message);
  events.message(message);
}

void WebFrame::removeTopMessage() {
  FolderFrame::removeTopMessage();
  events.removeTop();
}

void WebFrame::showMessagesNow() {
  FolderFrame::showMessagesNow();
  events.flush();
}

// A failed run repeats one line of its messages among the diagnostics, as the command line
// does on standard error: its newest "★★★" message, or else its newest message.
void repeatFailure(const WebFrame& frame, std::size_t before) {
  const auto& messages = frame.messages();  // newest first
  const std::size_t added = messages.size() > before ? messages.size() - before : 0;
  if (added == 0) return;
  std::string line = messages.front();
  for (std::size_t k = 0; k < added; ++k) {
    if (messages[k].starts_with("★★★")) {
      line = messages[k];
      break;
    }
  }
  events.diagnostic(line);
}

std::unique_ptr<WebFrame> frame;
std::string previous;  // the previous survey's folder for the summary; empty: none
std::string title;     // what stands atop the summary (the title field); empty: the folder's
std::string returned;  // the text a call gives back, alive until the next call

}  // namespace
}  // namespace shukei

using shukei::frame;
using shukei::previous;
using shukei::returned;
using shukei::title;

extern "C" {

// Hands the page what has been shown and not yet handed over (after a run that broke off).
EMSCRIPTEN_KEEPALIVE void shukeiShowEvents() { shukei::events.flush(); }

// Lists the folder for File1; false when it cannot be listed (the message is shown).
EMSCRIPTEN_KEEPALIVE bool shukeiOpen(const char* folder) {
  // The memory file system starts with a umask of 0777, which would give every output the
  // mode 000 in the zip and in the folder; the command line's usual 022 applies.
  ::umask(022);
  frame.reset();
  try {
    frame = std::make_unique<shukei::WebFrame>(folder);
    return true;
  } catch (...) {
    shukei::events.message(shukei::failureMessage(std::current_exception()));
    shukei::events.flush();
    return false;
  }
}

EMSCRIPTEN_KEEPALIVE std::size_t shukeiEntryCount() { return frame ? frame->entryCount() : 0; }

// The name of entry index as File1 shows it: bytes that are no UTF-8 read as code page 932.
EMSCRIPTEN_KEEPALIVE const char* shukeiEntryName(std::size_t index) {
  returned = frame ? shukei::readableName(frame->entryName(index)) : std::string();
  return returned.c_str();
}

// The folder of the previous survey that the summary compares with; "" for none.
EMSCRIPTEN_KEEPALIVE void shukeiSetPrevious(const char* folder) { previous = folder; }

// --- summary title ---
// The school and survey atop the summary (the title field, else the picked folder's name).
EMSCRIPTEN_KEEPALIVE void shukeiSetTitle(const char* text) { title = text; }
// --- end summary title ---

// box: 0 Text1, 1 Text2, 2 Text3.
EMSCRIPTEN_KEEPALIVE void shukeiSetText(int box, const char* text) {
  if (frame) frame->setText(static_cast<shukei::TextBox>(box), text);
}

// command: 0 Command1 (tally) to 3 Command4 (summary); gives the Outcome as a number.
EMSCRIPTEN_KEEPALIVE int shukeiRun(int command) {
  if (!frame) return static_cast<int>(shukei::Outcome::Failed);
  shukei::Outcome outcome = shukei::Outcome::Failed;
  const std::size_t before = frame->messages().size();
  switch (command) {
    case 0:
      outcome = shukei::runTally(*frame);
      break;
    case 1:
      outcome = shukei::runTemplates(*frame);
      break;
    case 2:
      outcome = shukei::runExport(*frame);
      break;
    default: {
      shukei::SummaryOptions options;
      options.previous = previous;
      options.title = title;  // summary title
      options.openPage = [](const std::string& page) {
        pageOpen(page.data(), page.size());
        return true;
      };
      outcome = shukei::runSummary(*frame, options);
    }
  }
  if (outcome == shukei::Outcome::Failed) shukei::repeatFailure(*frame, before);
  shukei::events.flush();
  return static_cast<int>(outcome);
}
}
