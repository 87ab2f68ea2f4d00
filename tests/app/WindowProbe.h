#pragma once
// Looking into the window from a test: its controls by name, their contents, and files.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <string_view>

class QListWidget;

namespace shukei::test {

// The control of the window with that object name, or nullptr.
template <typename Control>
Control* control(QWidget& window, const char* name) {
  return window.findChild<Control*>(QString::fromLatin1(name));
}

// Types text into widget character by character: ASCII as key presses, the rest as text
// committed by an input method, as Japanese text arrives.
void type(QWidget* widget, const QString& text);

// The texts of the entries, from the top.
QStringList entries(const QListWidget& list);

// Writes bytes into a file of folder; gives whether it worked.
bool writeFile(const QString& folder, const QString& name, std::string_view bytes);
// The bytes of a file of folder, or "" when it cannot be read.
std::string readFile(const QString& folder, const QString& name);

}  // namespace shukei::test
