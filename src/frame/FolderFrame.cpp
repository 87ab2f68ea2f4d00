/*
 * Keeps a command's listing, texts, captions and messages in memory and passes selections and
 * diagnostics to callbacks where these are set. Messages stand newest first. Once a printer is
 * set, adding a message first prints and drops those before it, so only the newest can still be
 * taken back.
 */
#include "frame/FolderFrame.h"

#include "frame/Defaults.h"
#include "frame/Listing.h"

namespace shukei {
namespace {

// The enumerators' order must match the constructor's lists: Command::Export is 2, the third
// caption.
std::size_t slot(TextBox box) { return static_cast<std::size_t>(box); }
std::size_t slot(Command command) { return static_cast<std::size_t>(command); }

}  // namespace

// m_folder is declared before m_listing, so it is filled when listFolder reads it; the parameter
// is moved from by then.
FolderFrame::FolderFrame(std::string folder)
    : m_folder(std::move(folder)),
      m_listing(listFolder(m_folder)),
      m_texts{std::string(kDefaultReportName), std::string(kDefaultClassListName),
              std::string(kDefaultPattern)},
      m_captions{std::string(kTallyCaption), std::string(kTemplatesCaption),
                 std::string(kExportCaption), std::string(kSummaryCaption)} {}

void FolderFrame::selectEntry(std::size_t index) {
  m_selected = index;
  if (m_onSelect) m_onSelect(index, m_listing.size());
}

std::string FolderFrame::entryName(std::size_t index) const {
  return index < m_listing.size() ? m_listing[index] : std::string();
}

std::string FolderFrame::text(TextBox box) const { return m_texts[slot(box)]; }
void FolderFrame::setText(TextBox box, std::string text) { m_texts[slot(box)] = std::move(text); }

void FolderFrame::addMessage(std::string_view message) {
  // Printing clears the list, so it comes before the insertion: with A held, adding B prints A and
  // keeps B.
  if (m_print && !m_messages.empty()) printRemainingMessages();
  m_messages.emplace_front(message);
}
void FolderFrame::removeTopMessage() {
  if (!m_messages.empty()) m_messages.pop_front();
}

void FolderFrame::addDiagnostic(std::string_view line) {
  if (m_onDiagnostic) m_onDiagnostic(line);
}

std::string FolderFrame::caption(Command command) const { return m_captions[slot(command)]; }
void FolderFrame::setCaption(Command command, std::string_view caption) {
  m_captions[slot(command)] = std::string(caption);
}

void FolderFrame::printMessagesTo(std::function<void(std::string_view)> print) {
  m_print = std::move(print);
}

void FolderFrame::printRemainingMessages() {
  if (!m_print) return;
  for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) m_print(*it);
  m_messages.clear();
}

void FolderFrame::showMessagesNow() {
  // With a printer set this empties the list, so a removeTopMessage right after it does nothing.
  printRemainingMessages();
  if (m_shown) m_shown();
}

void FolderFrame::onSelect(std::function<void(std::size_t, std::size_t)> callback) {
  m_onSelect = std::move(callback);
}

void FolderFrame::onDiagnostic(std::function<void(std::string_view)> callback) {
  m_onDiagnostic = std::move(callback);
}

}  // namespace shukei
