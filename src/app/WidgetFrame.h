#pragma once
// The command frame over the window's controls: the commands read File1, Text1 to Text3
// and their button's caption, and write List1, exactly as they do through any other frame.

#include <array>

#include "frame/CommandFrame.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace shukei {

class FileList;

struct FrameControls {
  FileList* file1;
  std::array<QLineEdit*, 3> texts;  // Text1, Text2, Text3
  QListWidget* list1;
  std::array<QPushButton*, 4> buttons;  // Command1 to Command4
};

class WidgetFrame : public CommandFrame {
 public:
  // The controls belong to the window and must outlive the frame.
  explicit WidgetFrame(const FrameControls& controls);

  std::string workingFolder() const override;
  std::size_t entryCount() const override;
  void selectEntry(std::size_t index) override;
  std::string entryName(std::size_t index) const override;
  std::string text(TextBox box) const override;
  void addMessage(std::string_view message) override;
  void removeTopMessage() override;
  std::string caption(Command command) const override;
  // Paints the button at once: a command holds the event loop until it ends.
  void setCaption(Command command, std::string_view caption) override;

 private:
  FrameControls m_controls;
};

}  // namespace shukei
