// shukei-gui: the window. The argument, when given, is the folder to start in.

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <cstdio>
#include <string>

#include "app/MainWindow.h"
#include "app/StartOptions.h"
#include "process/PendingFiles.h"

namespace {

// argv as QApplication would decode it, before one exists.
QStringList commandLine(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A session that ends (SIGHUP) or a kill during a tally leaves no hidden temporary file.
  shukei::removePendingFilesOnSignals();
  // Help, version and usage errors need no display, so they come before QApplication, and so
  // does the missing display, on which QApplication would abort.
  const shukei::StartOptions options = shukei::requireDisplay(
      shukei::readStartOptions(commandLine(argc, argv)), QProcessEnvironment::systemEnvironment());
  if (options.action != shukei::StartOptions::Action::Open) {
    std::FILE* stream = options.action == shukei::StartOptions::Action::Print ? stdout : stderr;
    std::fputs(options.text.toLocal8Bit().constData(), stream);
    return shukei::startExitStatus(options);
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("shukei-gui"));
  QGuiApplication::setDesktopFileName(QStringLiteral("shukei-gui"));
  // The icon that the package installs into the icon theme; without it the frame's default.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("shukei-gui")));
  // The folder's bytes as given: a name copied from Windows need not be UTF-8, and a
  // QString would turn what is not into replacement characters.
  std::string start = ".";
  for (int i = argc - 1; i > 0 && !options.folder.isEmpty(); --i) {
    if (QString::fromLocal8Bit(argv[i]) == options.folder) {
      start = argv[i];
      break;
    }
  }
  shukei::MainWindow window(start);
  window.show();
  return QApplication::exec();
}
