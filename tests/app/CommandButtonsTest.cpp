// The three buttons run their commands on the window's own controls: inputs from the text
// boxes and File1 as listed, messages into List1 newest first, captions back after the run.

#include <sys/resource.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "WindowProbe.h"
#include "app/FileList.h"
#include "app/FolderList.h"
#include "app/MainWindow.h"
#include "frame/Defaults.h"
#include "support/TestFiles.h"
#include "templates/TemplateFile.h"

using shukei::MainWindow;
using shukei::test::control;
using shukei::test::cp932;
using shukei::test::crlf;
using shukei::test::entries;

namespace {

// Captions at rest, in the order Command1, Command2, Command3. captions() reads the buttons in
// that order, so one list comparison shows that no button is left with another text.
const QStringList kCaptions{QStringLiteral("ファイルの集計結果を↓に格納"),
                            QStringLiteral("↓で指定されるファイルを作成"),
                            QStringLiteral("集計db → xdata.txt")};

QStringList captions(MainWindow& window) {
  QStringList texts;
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    texts.append(control<QPushButton>(window, name)->text());
  }
  return texts;
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The address space this process has mapped, in bytes.
rlim_t mappedBytes() {
  // The kernel gives VmSize in kB: from "VmSize:  204800 kB", substr(7) drops the label, stoull
  // skips the blanks and stops before " kB", and 204800 * 1024 gives 209715200 bytes.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Lets this process map only `room` more bytes until the guard ends.
class AddressSpaceLimit {
 public:
  // RLIMIT_AS bounds the whole address space, not its growth, so the room is added to what is
  // mapped already. The hard limit stays as it was, because an unprivileged process could not
  // raise it again and the destructor could not restore the soft one.
  explicit AddressSpaceLimit(rlim_t room) {
    getrlimit(RLIMIT_AS, &m_saved);
    const rlimit reduced{mappedBytes() + room, m_saved.rlim_max};
    setrlimit(RLIMIT_AS, &reduced);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
  // A copy would restore the saved limit at its own end, while the first guard is still meant to
  // hold.
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  rlimit m_saved{};
};

}  // namespace

class CommandButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() before each test function and again before each data row, so every run
  // starts from a fresh folder.
  void init();
  void commandsShareOneMessageList();
  void runningButtonDoesNothing_data();
  void runningButtonDoesNothing();
  void enterStartsNoCommand();
  void failingCommandLeavesMessageAndCaption_data();
  void failingCommandLeavesMessageAndCaption();
  void workingFolderDeletedWhileShown();
  void longLinesAndFieldsNeedLittleMemory();

 private:
  // Looks on the disk, not in File1, which may not list a file just written.
  bool exists(const char* name) const { return QFileInfo::exists(m_folder + u'/' + name); }

  // Assigning a new directory in init() deletes the one of the previous run with all its files.
  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_folder;
};

void CommandButtonsTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  m_folder = QDir::cleanPath(m_dir->path());
  const std::string a1 =
      cp932(crlf({"c=1-1", "t=調査", "n=山田", "x=55-5", "12-3", "000", "/end"}));
  const std::string b2 = cp932(crlf({"c=2-1", "t=調査", "n=佐藤", "x=55-5", "5 5 5", "/end"}));
  // The class list names c3.txt, which has no file yet, and a1.txt, which exists with other data:
  // one template to create and one file to leave alone.
  const std::string classes = cp932(crlf({"c3.txt,3-1,調査,鈴木", "a1.txt,1-9,別,別人"}));
  QVERIFY(shukei::test::writeFile(m_folder, "a1.txt", a1));
  QVERIFY(shukei::test::writeFile(m_folder, "b2.txt", b2));
  QVERIFY(shukei::test::writeFile(m_folder, "xclasses.txt", classes));
}

void CommandButtonsTest::commandsShareOneMessageList() {
  MainWindow window(m_folder);
  window.show();
  auto* list1 = control<QListWidget>(window, "List1");
  auto* file1 = control<shukei::FileList>(window, "File1");

  // The class list is taken in its own order, c3.txt then a1.txt. Newest first, the message on
  // a1.txt therefore stands on top.
  QTest::mouseClick(control<QPushButton>(window, "Command2"), Qt::LeftButton);
  const QStringList afterTemplates{utf8("a1.txtは，既に存在しています。⇒新規作成はしません。"),
                                   utf8("c3.txtを新規に作成しました。")};
  QCOMPARE(entries(*list1), afterTemplates);
  QCOMPARE(shukei::test::readFile(m_folder, "c3.txt"),
           cp932(crlf({"c=3-1", "t=調査", "n=鈴木", "x=555-555-555-555-5555",
                       "000-000-000-000-0000", "/end"})));
  QCOMPARE(entries(*file1), (QStringList{"a1.txt", "b2.txt", "xclasses.txt"}));

  // The new template is not listed yet, so the tally does not see it.
  QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
  // Read from the bottom up: each file gives its header line and then the done message, a1.txt
  // before b2.txt, all above the messages of the first command.
  const QStringList afterTally =
      QStringList{utf8("集計しました。"), utf8("b2.txt,2-1,調査,佐藤,55-5"), utf8("集計しました。"),
                  utf8("a1.txt,1-1,調査,山田,55-5")} +
      afterTemplates;
  QCOMPARE(entries(*list1), afterTally);
  QVERIFY(exists("xdata.csv"));

  // Opening the folder again lists what the commands wrote.
  auto* dir1 = control<shukei::FolderList>(window, "Dir1");
  // Raises the signal of opening the current folder. That sets File1's path again, and only then
  // does it read the folder anew.
  emit dir1->itemActivated(dir1->currentItem());
  QCOMPARE(entries(*file1),
           (QStringList{"a1.txt", "b2.txt", "c3.txt", "xclasses.txt", "xdata.csv"}));

  QTest::mouseClick(control<QPushButton>(window, "Command3"), Qt::LeftButton);
  QCOMPARE(entries(*list1), QStringList({"c3.txt", "b2.txt", "a1.txt"}) + afterTally);
  // One record for each answer line, closed by 999: two for a1.txt, one for b2.txt, and sixteen
  // zeros for the template's zero row. The separators typed in the lines are gone.
  QCOMPARE(shukei::test::readFile(m_folder, "xdata.txt"),
           crlf({"a1.txt,1,2,3,999", "a1.txt,0,0,0,999", "b2.txt,5,5,5,999",
                 "c3.txt,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,999"}));
  QCOMPARE(captions(window), kCaptions);
}

// Each row pairs a button with the file its command would leave behind, so the file's absence
// shows that the command did not run.
void CommandButtonsTest::runningButtonDoesNothing_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("wouldWrite");
  QTest::newRow("tally") << "Command1"
                         << "xdata.csv";
  QTest::newRow("templates") << "Command2"
                             << "c3.txt";
  QTest::newRow("export") << "Command3"
                          << "xdata.txt";
}

void CommandButtonsTest::runningButtonDoesNothing() {
  QFETCH(QString, button);
  QFETCH(QString, wouldWrite);
  MainWindow window(m_folder);
  window.show();
  auto* command = window.findChild<QPushButton*>(button);
  // Any text other than the caption at rest stands for a run in progress. The button itself stays
  // enabled, so the click does reach it and has to be refused by the caption.
  command->setText(QStringLiteral("running"));
  QTest::mouseClick(command, Qt::LeftButton);
  QCOMPARE(command->text(), QStringLiteral("running"));
  QVERIFY(!QFileInfo::exists(m_folder + u'/' + wouldWrite));
  QCOMPARE(control<QListWidget>(window, "List1")->count(), 0);
}

void CommandButtonsTest::enterStartsNoCommand() {
  MainWindow window(m_folder);
  window.show();
  // A widget gets the keyboard focus only in the active window, so setFocus() below depends on
  // this wait.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  for (const char* name : {"Command2", "Text1", "Text3"}) {
    auto* widget = control<QWidget>(window, name);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClick(widget, Qt::Key_Escape);
  }
  QVERIFY(!exists("c3.txt"));
  QVERIFY(!exists("xdata.csv"));
  QCOMPARE(control<QListWidget>(window, "List1")->count(), 0);
}

void CommandButtonsTest::failingCommandLeavesMessageAndCaption_data() {
  QTest::addColumn<QString>("reportName");
  // Three names no report can be written to: one in a folder that does not exist, one taken by the
  // folder "sub" made below, and none at all.
  QTest::newRow("name with a folder part") << "no-such-folder/xdata.csv";
  QTest::newRow("name of a folder") << "sub";
  QTest::newRow("empty name") << "";
}

void CommandButtonsTest::failingCommandLeavesMessageAndCaption() {
  QFETCH(QString, reportName);
  QVERIFY(QDir(m_folder).mkdir("sub"));
  MainWindow window(m_folder);
  window.show();
  control<QLineEdit>(window, "Text1")->setText(reportName);
  QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
  const QStringList messages = entries(*control<QListWidget>(window, "List1"));
  // front() needs a list that is not empty, so this check must come first.
  QVERIFY(!messages.isEmpty());
  QVERIFY2(messages.front().startsWith(utf8("★★★")), qPrintable(messages.front()));
  QCOMPARE(captions(window), kCaptions);
  QVERIFY(QFileInfo(m_folder + "/sub").isDir());
}

// The folder goes away behind the window's back: every button reports it, none stays
// "running", and the window stays open.
void CommandButtonsTest::workingFolderDeletedWhileShown() {
  MainWindow window(m_folder);
  window.show();
  // The window has listed the folder by now, so File1 still shows files that are gone when the
  // buttons are pressed.
  QVERIFY(QDir(m_folder).removeRecursively());
  auto* list1 = control<QListWidget>(window, "List1");
  for (const char* button : {"Command1", "Command2", "Command3"}) {
    // Messages pile up from button to button. Only a count that grows proves that this button
    // added its own, and item(0) is then the newest.
    const int before = list1->count();
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
    QVERIFY2(list1->count() > before, button);
    const QString top = list1->item(0)->text();
    QVERIFY2(top.startsWith(utf8("★★★")), qPrintable(top));
    QVERIFY2(top.contains(m_folder), qPrintable(top));
  }
  QCOMPARE(captions(window), kCaptions);
  QVERIFY(window.isVisible());
  // Reporting the failure must not bring the folder back.
  QVERIFY(!QFileInfo::exists(m_folder));
}

// An answer line and a class-list field of 32 MB, with 16 MB of address space to spare: no
// field is held whole, so each command runs to its end, and the window goes on.
void CommandButtonsTest::longLinesAndFieldsNeedLittleMemory() {
#if defined(__SANITIZE_ADDRESS__)
  QSKIP("AddressSanitizer maps more than any limit would leave");
#endif
  // 32 << 20 is 33554432 characters, twice the 16777216 bytes of room given below, so even one
  // whole copy in newly mapped memory would fail.
  const std::string huge(32 << 20, '1');
  QVERIFY(shukei::test::writeFile(m_folder, "b2.txt",
                                  crlf({"c=2-1", "t=t", "n=n", "x=55-5", huge, "/end"})));
  QVERIFY(shukei::test::writeFile(m_folder, "xclasses.txt", "c3.txt,3-1,t," + huge + "\r\n"));
  // The window is built before the limit is set, so what it maps for itself does not use up the
  // room.
  MainWindow window(m_folder);
  window.show();
  auto* list1 = control<QListWidget>(window, "List1");
  for (const char* button : {"Command1", "Command2", "Command3"}) {
    {
      // The guard lives in this inner block alone. The checks after the loop read whole files of
      // 32 MB and more and need the full limit back.
      const AddressSpaceLimit limit(16 << 20);
      QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
    }
    QVERIFY(list1->count() > 0);
    // Only the message of a run broken off is refused here. Others may come, since the huge line
    // has far more answers than the three positions of 55-5.
    QVERIFY2(!list1->item(0)->text().startsWith(utf8("★★★処理を中止しました")),
             qPrintable(list1->item(0)->text()));
  }
  // The template has the whole field, and the export the whole line.
  QCOMPARE(shukei::test::readFile(m_folder, "c3.txt"),
           "c=3-1\r\nt=t\r\nn=" + huge + "\r\nx=" + std::string(shukei::kDefaultPattern) + "\r\n" +
               shukei::zeroRow(shukei::kDefaultPattern) + "\r\n/end\r\n");
  std::string record;
  // The export writes every answer of the line, even past the pattern's end, so the expected
  // record has ",1" once for each of the 33554432 characters.
  for (std::size_t k = 0; k < huge.size(); ++k) record += ",1";
  // Searched for as a part, because the records of a1.txt come before it.
  QVERIFY(shukei::test::readFile(m_folder, "xdata.txt").find("b2.txt" + record + ",999\r\n") !=
          std::string::npos);
  QCOMPARE(captions(window), kCaptions);
  QVERIFY(window.isVisible());
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots as tests.
QTEST_MAIN(CommandButtonsTest)
#include "CommandButtonsTest.moc"
