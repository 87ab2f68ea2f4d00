#pragma once
// What shukei-gui is asked on its command line, read before any application object or display
// exists, so that --help and --version work where no window can open.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace shukei {

struct StartOptions {
  enum class Action { Open, Print, Fail };
  Action action = Action::Open;
  QString folder;  // Open: the folder to start in; empty for the current folder
  QString text;    // Print: what goes to standard output; Fail: the error line for stderr
  bool platformChosen = false;  // -platform was given: Qt is told where to show the window
};

// Reads argv as given, the program name first; Qt's own options (-platform, -style, ...) are
// accepted and left for QApplication.
StartOptions readStartOptions(const QStringList& arguments);

// Gives options unchanged, or, where Qt would look for an X11 or Wayland display (no
// -platform, no QT_QPA_PLATFORM) and environment names none, a failure that says so and how
// to run the command line instead: Qt would abort without a display.
StartOptions requireDisplay(const StartOptions& options, const QProcessEnvironment& environment);

// Gives the process's exit status for options that end the program before the window opens.
int startExitStatus(const StartOptions& options);

}  // namespace shukei
