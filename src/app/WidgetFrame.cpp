/*
 * Carries each call of the command frame straight to the window's controls. Nothing is cached, so
 * an edit in a text box or a change of folder shows at the next call. Captions and box texts cross
 * between UTF-8 strings and QString here.
 */
#include "app/WidgetFrame.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/FileList.h"
#include "text/Encoding.h"

namespace shukei {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The enum value is the index into the arrays of FrameControls, unchecked, so the enumerators must
// keep the order of those arrays.
std::size_t slot(TextBox box) { return static_cast<std::size_t>(box); }
std::size_t slot(Command command) { return static_cast<std::size_t>(command); }

}  // namespace

WidgetFrame::WidgetFrame(const FrameControls& controls) : m_controls(controls) {}

std::string WidgetFrame::workingFolder() const { return m_controls.file1->path(); }

std::size_t WidgetFrame::entryCount() const { return m_controls.file1->entryCount(); }

void WidgetFrame::selectEntry(std::size_t index) { m_controls.file1->selectEntry(index); }

std::string WidgetFrame::entryName(std::size_t index) const {
  return m_controls.file1->entryName(index);
}

std::string WidgetFrame::text(TextBox box) const {
  return m_controls.texts[slot(box)]->text().toStdString();
}

void WidgetFrame::addMessage(std::string_view message) {
  // A message names files and folders by their bytes, which need not be UTF-8.
  m_controls.list1->insertItem(0, QString::fromStdString(readableText(message)));
}

// Row 0 holds the newest message, since addMessage inserts there. takeItem gives up ownership,
// hence the delete; on an empty list it returns null, which delete ignores.
void WidgetFrame::removeTopMessage() { delete m_controls.list1->takeItem(0); }

std::string WidgetFrame::caption(Command command) const {
  return m_controls.buttons[slot(command)]->text().toStdString();
}

void WidgetFrame::setCaption(Command command, std::string_view caption) {
  QPushButton* button = m_controls.buttons[slot(command)];
  button->setText(fromUtf8(caption));
  button->repaint();
}

}  // namespace shukei
