#pragma once
// What a command may ask of its surroundings: the working folder and its listing, the
// three input texts, the message list, the caption of its own button and how many threads
// may read ahead. The window, the command line and the tests each provide one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shukei {

enum class Command { Tally, Templates, Export, Summary };  // Command1 to Command4
enum class TextBox { Report, ClassList, Pattern };         // Text1, Text2, Text3

// The message list alone: what reading an answer file may do to it.
class MessageList {
 public:
  virtual ~MessageList() = default;
  // The newest entry is on top.
  virtual void addMessage(std::string_view message) = 0;
  virtual void removeTopMessage() = 0;
  // A faulty answer file as one diagnostic line for editors ("PATH:LINE:COLUMN: ..."),
  // given beside its message. No part of the message list: a frame that has no place for
  // it (the window) lets it go.
  virtual void addDiagnostic(std::string_view /*line*/) {}
  // Shows every entry so far at once, where a frame holds entries back (the newest, which a
  // command may still replace, or a buffer): a command about to wait says so first.
  virtual void showMessagesNow() {}
};

// A command's surroundings; its message list is the MessageList it is.
class CommandFrame : public MessageList {
 public:
  // The path of the working folder, as text (UTF-8). No separator at its end, except
  // for a root folder.
  virtual std::string workingFolder() const = 0;

  // The listing as it was filled when the folder was last set; commands never refill it.
  virtual std::size_t entryCount() const = 0;
  virtual void selectEntry(std::size_t index) = 0;
  // The name of any entry, as listed (not lower-cased), without folder and without
  // selecting it; empty past the end.
  virtual std::string entryName(std::size_t index) const = 0;

  // How many worker threads read answer files ahead of their turn (0: every file is read in
  // its turn); nothing: as many as suit the machine.
  virtual std::optional<unsigned> readAheadWorkers() const { return std::nullopt; }

  // The text of Text1, Text2 or Text3 as typed.
  virtual std::string text(TextBox box) const = 0;

  // The caption of the command's own button.
  virtual std::string caption(Command command) const = 0;
  virtual void setCaption(Command command, std::string_view caption) = 0;
};

}  // namespace shukei
