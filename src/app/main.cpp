// shukei-gui: the window. The first argument, when given, is the folder to start in.

#include <QApplication>
#include <QIcon>
#include <string>

#include "app/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("shukei-gui"));
  QGuiApplication::setDesktopFileName(QStringLiteral("shukei-gui"));
  // The icon that the package installs into the icon theme; without it the frame's default.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("shukei-gui")));
  // The folder's bytes as given: a name copied from Windows need not be UTF-8, and
  // QApplication::arguments() would turn what is not into replacement characters.
  const std::string start = argc > 1 ? std::string(argv[1]) : std::string(".");
  shukei::MainWindow window(start);
  window.show();
  return QApplication::exec();
}
