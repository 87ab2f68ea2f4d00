#pragma once
// Form1: the one window. It places the controls, keeps the digit-position counter, walks
// drive, folder and file list as one chain, and runs the four commands on its frame.

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "app/WidgetFrame.h"
#include "frame/Outcome.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace shukei {

class DriveList;
class FileList;
class FolderList;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Starts in startFolder (the file system's bytes of its path); when it cannot be listed,
  // says so in List1 and starts in the program's current folder, or at last in "/".
  explicit MainWindow(const std::string& startFolder);
  explicit MainWindow(const QString& startFolder) : MainWindow(startFolder.toStdString()) {}

  // What opens xsummary.html after Command4 (its file URL, made from the bytes of its full
  // path); false when nothing could. The desktop's default application unless a test sets
  // another.
  using PageOpener = std::function<bool(const QUrl&)>;
  void setPageOpener(PageOpener opener) { m_openPage = std::move(opener); }
  // What asks for the previous survey's folder, starting at a folder; empty when none is
  // chosen. A folder dialog unless a test sets another.
  using FolderChooser = std::function<QString(const QString&)>;
  void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

 private:
  template <typename Control>
  Control* place(std::string_view name);
  void createControls();
  void chainTabOrder();
  void connectEvents();

  void updateCounter();
  void onDriveChosen(const QString& root);
  // Makes folder current in Dir1 and File1 together, or in neither: on a failure it says
  // so in List1 and gives false.
  bool openFolder(const std::string& folder);
  void runCommand(const std::function<Outcome(CommandFrame&)>& command);
  Outcome runSummaryHere(CommandFrame& frame);
  // Asks for the previous survey's folder; none chosen: the summary compares with nothing.
  void choosePrevious();

  DriveList* m_drive1 = nullptr;
  FileList* m_file1 = nullptr;
  FolderList* m_dir1 = nullptr;
  QListWidget* m_list1 = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;
  QPushButton* m_command3 = nullptr;
  QPushButton* m_command4 = nullptr;
  QPushButton* m_previous = nullptr;
  std::string m_previousFolder;  // empty: none
  QLineEdit* m_text1 = nullptr;
  QLineEdit* m_text2 = nullptr;
  QLineEdit* m_text3 = nullptr;
  QLabel* m_label6 = nullptr;
  WidgetFrame m_frame;
  PageOpener m_openPage;
  FolderChooser m_chooseFolder;
  bool m_commandRunning = false;  // the summary, off the window's thread
};

}  // namespace shukei
