// shukei-gui: the window. The first argument, when given, is the folder to start in.

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "answers/PendingFiles.h"
#include "app/MainWindow.h"

int main(int argc, char* argv[]) {
  // A session that ends (SIGHUP) or a kill during a tally leaves no hidden temporary file.
  shukei::removePendingFilesOnSignals();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("shukei-gui"));
  QGuiApplication::setDesktopFileName(QStringLiteral("shukei-gui"));
  // The icon that the package installs into the icon theme; without it the frame's default.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("shukei-gui")));
  const QStringList arguments = QApplication::arguments();
  const QString start = arguments.size() > 1 ? arguments.at(1) : QDir::currentPath();
  shukei::MainWindow window(start);
  window.show();
  return QApplication::exec();
}
