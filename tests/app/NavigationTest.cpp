// The navigation chain: drive list, folder list and file list move together, the file list
// reads its folder only when its path is set, and a folder that cannot be listed is said in
// List1 while every list keeps what it showed.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "WindowProbe.h"
#include "app/DriveList.h"
#include "app/FileList.h"
#include "app/FolderList.h"
#include "app/MainWindow.h"
#include "files/FileError.h"
#include "frame/Listing.h"
#include "support/TestFiles.h"

using shukei::FileList;
using shukei::FolderList;
using shukei::MainWindow;
using shukei::test::control;
using shukei::test::entries;

namespace {

QStringList trimmed(const QStringList& texts) {
  QStringList out;
  for (const QString& text : texts) out.append(text.trimmed());
  return out;
}

QString listFailure(const QString& folder, int errorNumber) {
  const shukei::FileError error(shukei::FileError::Action::List, folder.toStdString(), errorNumber);
  return QString::fromStdString(shukei::fileFailureMessage(error));
}

// Opens the folder of Dir1 shown with that name, by double click as a user does.
bool openInDir1(FolderList& dir1, const QString& name) {
  for (int row = 0; row < dir1.count(); ++row) {
    if (dir1.item(row)->text().trimmed() != name) continue;
    const QRect place = dir1.visualItemRect(dir1.item(row));
    // A real double click: a click, then the second press that arrives as a double click.
    QTest::mouseClick(dir1.viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(dir1.viewport(), Qt::LeftButton, {}, place.center());
    return true;
  }
  return false;
}

}  // namespace

class NavigationTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void startsInGivenFolder();
  void openingFolderMovesFileList();
  void unlistableFolderKeepsChoice_data();
  void unlistableFolderKeepsChoice();
  void startFolderThatCannotBeListed();
  void choosingDriveMovesFolderAndFiles();
  void driveListLeavesOutSystemVolumes();
  void namesThatAreNotUtf8OpenAndTally();

 private:
  struct Window {
    MainWindow window;
    FolderList* dir1;
    FileList* file1;
    QListWidget* list1;
    explicit Window(const QString& folder)
        : window(folder),
          dir1(control<FolderList>(window, "Dir1")),
          file1(control<FileList>(window, "File1")),
          list1(control<QListWidget>(window, "List1")) {
      window.show();
    }
  };

  std::unique_ptr<QTemporaryDir> m_tree;
  QString m_root;
};

void NavigationTest::init() {
  m_tree = std::make_unique<QTemporaryDir>();
  QVERIFY(m_tree->isValid());
  m_root = QDir::cleanPath(m_tree->path());
  QDir root(m_root);
  for (const char* folder : {"Beta", "alpha/deep", ".hidden"}) QVERIFY(root.mkpath(folder));
  for (const char* file : {"b.txt", "z", "A.txt", ".secret.txt", "C1.TXT", "alpha/inner.txt"}) {
    QVERIFY(shukei::test::writeFile(m_root, QString::fromLatin1(file), "c=1\r\n"));
  }
}

void NavigationTest::startsInGivenFolder() {
  Window w(m_root);
  QCOMPARE(QString::fromStdString(w.dir1->path()), m_root);
  QCOMPARE(QString::fromStdString(w.file1->path()), m_root);
  QCOMPARE(entries(*w.file1), (QStringList{"A.txt", "b.txt", "C1.TXT", "z"}));
  QCOMPARE(w.file1->entryCount(), std::size_t{4});
  // From the drive's root down to the current folder, then its subfolders.
  const QStringList dir1 = trimmed(entries(*w.dir1));
  QCOMPARE(dir1.mid(dir1.size() - 3), (QStringList{QFileInfo(m_root).fileName(), "alpha", "Beta"}));
  QCOMPARE(w.dir1->currentRow(), dir1.size() - 3);
  auto* drive1 = control<QComboBox>(w.window, "Drive1");
  QVERIFY2(m_root.startsWith(drive1->currentText()), qPrintable(drive1->currentText()));
  QCOMPARE(dir1.front(), drive1->currentText());
  QVERIFY(w.list1->count() == 0);
}

void NavigationTest::openingFolderMovesFileList() {
  Window w(m_root);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  QVERIFY(openInDir1(*w.dir1, "alpha"));
  const QString alpha = m_root + "/alpha";
  QCOMPARE(QString::fromStdString(w.dir1->path()), alpha);
  QCOMPARE(QString::fromStdString(w.file1->path()), alpha);
  QCOMPARE(entries(*w.file1), QStringList{"inner.txt"});
  QCOMPARE(trimmed(entries(*w.dir1)).mid(w.dir1->currentRow()), (QStringList{"alpha", "deep"}));

  // A file that appears meanwhile shows only once the path is set again.
  QVERIFY(shukei::test::writeFile(alpha, "new.txt", ""));
  QCOMPARE(entries(*w.file1), QStringList{"inner.txt"});
  QVERIFY(openInDir1(*w.dir1, QFileInfo(m_root).fileName()));
  QCOMPARE(QString::fromStdString(w.file1->path()), m_root);
  QVERIFY(openInDir1(*w.dir1, "alpha"));
  QCOMPARE(entries(*w.file1), (QStringList{"inner.txt", "new.txt"}));
  QCOMPARE(w.list1->count(), 0);
}

void NavigationTest::unlistableFolderKeepsChoice_data() {
  QTest::addColumn<bool>("fileInItsPlace");
  QTest::addColumn<int>("errorNumber");
  QTest::newRow("folder removed") << false << ENOENT;
  QTest::newRow("file in its place") << true << ENOTDIR;
}

void NavigationTest::unlistableFolderKeepsChoice() {
  QFETCH(bool, fileInItsPlace);
  QFETCH(int, errorNumber);
  Window w(m_root);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  const QStringList dir1Before = entries(*w.dir1);
  const int currentBefore = w.dir1->currentRow();
  const QStringList file1Before = entries(*w.file1);
  QVERIFY(QDir(m_root + "/Beta").removeRecursively());
  if (fileInItsPlace) QVERIFY(shukei::test::writeFile(m_root, "Beta", "not a folder"));

  QVERIFY(openInDir1(*w.dir1, "Beta"));
  QCOMPARE(entries(*w.list1), QStringList{listFailure(m_root + "/Beta", errorNumber)});
  QCOMPARE(QString::fromStdString(w.dir1->path()), m_root);
  QCOMPARE(QString::fromStdString(w.file1->path()), m_root);
  QCOMPARE(entries(*w.dir1), dir1Before);
  QCOMPARE(entries(*w.file1), file1Before);
  QCOMPARE(w.window.isVisible(), true);
  // Dir1 shows the working folder as current, not the one that failed, and a tally writes
  // its report there.
  QCOMPARE(w.dir1->currentRow(), currentBefore);
  QCOMPARE(w.dir1->currentItem()->text().trimmed(), QFileInfo(m_root).fileName());
  QTest::mouseClick(control<QPushButton>(w.window, "Command1"), Qt::LeftButton);
  QVERIFY(QFileInfo::exists(m_root + "/xdata.csv"));
}

void NavigationTest::startFolderThatCannotBeListed() {
  const QString missing = m_root + "/missing";
  Window w(missing);
  QCOMPARE(entries(*w.list1), QStringList{listFailure(missing, ENOENT)});
  const QString current = QDir::cleanPath(QDir::currentPath());
  QCOMPARE(QString::fromStdString(w.file1->path()), current);
  QCOMPARE(QString::fromStdString(w.dir1->path()), current);
}

void NavigationTest::choosingDriveMovesFolderAndFiles() {
  Window w(m_root);
  auto* drive1 = control<QComboBox>(w.window, "Drive1");
  const int slash = drive1->findText("/");
  QVERIFY(slash >= 0);
  drive1->setCurrentIndex(slash);
  emit drive1->activated(slash);  // what the combo box raises when the user picks an entry
  QCOMPARE(QString::fromStdString(w.dir1->path()), QStringLiteral("/"));
  QCOMPARE(QString::fromStdString(w.file1->path()), QStringLiteral("/"));
  QCOMPARE(drive1->currentText(), QStringLiteral("/"));
  QCOMPARE(w.dir1->item(0)->text().trimmed(), QStringLiteral("/"));
  QStringList listed;
  for (const std::string& name : shukei::listFolder("/"))
    listed.append(QString::fromStdString(name));
  QCOMPARE(entries(*w.file1), listed);
}

void NavigationTest::driveListLeavesOutSystemVolumes() {
  const QStringList roots = shukei::DriveList::choosableRoots();
  QVERIFY(!roots.isEmpty());
  QCOMPARE(roots.front(), QStringLiteral("/"));
  QCOMPARE(roots.count(QStringLiteral("/")), 1);
  for (const QString& root : roots) {
    QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
    for (const QString system : {"/proc", "/sys", "/dev", "/run"}) {
      QVERIFY2(root != system && !root.startsWith(system + u'/'), qPrintable(root));
    }
  }
  MainWindow window(m_root);
  QCOMPARE(control<QComboBox>(window, "Drive1")->count(), roots.size());
}

// A folder "１年" and a file "a1組.txt" whose names are code page 932 bytes, as copied from a
// Windows share: both lists show them readably, the folder opens from Dir1, and the tally
// reads the file and writes its report there, the name's bytes in it unchanged.
void NavigationTest::namesThatAreNotUtf8OpenAndTally() {
  const std::string folderName = "\x82\x50\x94\x4E";  // １年
  const std::string fileName = "a1\x91\x67.txt";      // a1組.txt
  const std::filesystem::path folder = std::filesystem::path(m_root.toStdString()) / folderName;
  QVERIFY(std::filesystem::create_directory(folder));
  // QTemporaryDir cannot remove a name that is no UTF-8; the file system's own call can.
  const struct Removal {
    std::filesystem::path path;
    ~Removal() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removal{folder};
  {
    std::ofstream(folder / fileName, std::ios::binary) << shukei::test::cp932(
        shukei::test::crlf({"c=1-1", "t=調査", "n=山田", "x=55", "12", "/end"}));
  }
  Window w(m_root);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  QVERIFY(openInDir1(*w.dir1, QStringLiteral("１年")));
  QCOMPARE(w.file1->path(), folder.string());
  QCOMPARE(entries(*w.file1), QStringList{QStringLiteral("a1組.txt")});
  QCOMPARE(w.dir1->currentItem()->text().trimmed(), QStringLiteral("１年"));

  QTest::mouseClick(control<QPushButton>(w.window, "Command1"), Qt::LeftButton);
  QCOMPARE(entries(*w.list1), (QStringList{QStringLiteral("集計しました。"),
                                           QStringLiteral("a1組.txt,1-1,調査,山田,55")}));
  const std::string report = shukei::test::readBytes(folder / "xdata.csv");
  QVERIFY(report.find(",\x81\x75"
                      "55\x81\x76," +
                      fileName + ",1-1,") != std::string::npos);
  // The summary's page goes to the opener by the bytes of its path.
  QUrl openedUrl;
  w.window.setPageOpener([&openedUrl](const QUrl& page) {
    openedUrl = page;
    return true;
  });
  QTest::mouseClick(control<QPushButton>(w.window, "Command4"), Qt::LeftButton);
  QCOMPARE(openedUrl.scheme(), QStringLiteral("file"));
  const QByteArray opened =
      QByteArray::fromPercentEncoding(openedUrl.path(QUrl::FullyEncoded).toLatin1());
  QCOMPARE(opened.toStdString(), (folder / "xsummary.html").string());
  QVERIFY(std::filesystem::exists(folder / "xsummary.html"));
  const QPixmap picture = w.window.grab();
  const QString path = QStringLiteral(SHUKEI_BUILD_DIR "/window-cp932-names.png");
  QVERIFY2(picture.save(path), qPrintable(path));
}

QTEST_MAIN(NavigationTest)
#include "NavigationTest.moc"
