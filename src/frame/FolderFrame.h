#pragma once
// A command frame over a folder, with the message list held in memory: the command line's
// frame, and the one the tests use.

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/CommandFrame.h"

namespace shukei {

class FolderFrame : public CommandFrame {
 public:
  // Fills the listing from the folder at once, as the file list does when its path is set;
  // the texts and captions start as the window's do. Throws FileError.
  explicit FolderFrame(std::string folder);

  std::string workingFolder() const override { return m_folder; }
  std::size_t entryCount() const override { return m_listing.size(); }
  void selectEntry(std::size_t index) override;
  std::string entryName(std::size_t index) const override;
  std::string text(TextBox box) const override;
  std::optional<unsigned> readAheadWorkers() const override { return m_workers; }
  void addMessage(std::string_view message) override;
  void removeTopMessage() override;
  void addDiagnostic(std::string_view line) override;
  std::string caption(Command command) const override;
  void setCaption(Command command, std::string_view caption) override;

  void setText(TextBox box, std::string text);
  // The read-ahead workers of the runs on this frame; nothing: as many as suit the machine.
  void setReadAheadWorkers(std::optional<unsigned> workers) { m_workers = workers; }
  // Called on each selection with the index and the entry count (the command line's progress).
  void onSelect(std::function<void(std::size_t, std::size_t)> callback);
  // Called with each diagnostic line as it comes (the command line's standard error);
  // without one, they are let go.
  void onDiagnostic(std::function<void(std::string_view)> callback);
  // From now on the list holds only its newest entry, the one a command may still replace:
  // each older entry goes to print, oldest first, as soon as a newer one is added. So the
  // memory of a long run does not grow with its messages.
  void printMessagesTo(std::function<void(std::string_view)> print);
  // Hands the newest entry to print as well, once the command has ended.
  void printRemainingMessages();
  // Prints every entry (once printing) and calls shown, which hands them on (flushes).
  void showMessagesNow() override;
  void onShowNow(std::function<void()> shown) { m_shown = std::move(shown); }

  std::optional<std::size_t> selectedIndex() const { return m_selected; }
  // Newest first, as the window shows them (only the newest while they are printed).
  const std::deque<std::string>& messages() const { return m_messages; }

 private:
  std::string m_folder;
  std::vector<std::string> m_listing;
  std::optional<std::size_t> m_selected;
  std::array<std::string, 3> m_texts;
  std::array<std::string, 4> m_captions;
  std::deque<std::string> m_messages;
  std::optional<unsigned> m_workers;
  std::function<void(std::size_t, std::size_t)> m_onSelect;
  std::function<void(std::string_view)> m_onDiagnostic;
  std::function<void(std::string_view)> m_print;
  std::function<void()> m_shown;
};

}  // namespace shukei
