// Command4 runs the summary on the window's folder under its own busy caption: one message
// per faulty file and one for the files written, then the page handed to the opener (never
// a real browser here); when nothing opens it, a message says where the page is.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "WindowProbe.h"
#include "app/MainWindow.h"
#include "support/TestFiles.h"

using shukei::MainWindow;
using shukei::test::control;
using shukei::test::cp932;
using shukei::test::crlf;

class SummaryButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void summaryOpensThePage_data();
  void summaryOpensThePage();
  void captionReadsRunningWhileItRuns();
  void windowGoesOnWhileTheSummaryWaits();
  void closedWindowEndsTheWait();
  void previousFolderIsComparedWith();

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_folder;
};

void SummaryButtonTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  m_folder = QDir::cleanPath(m_dir->path());
  QVERIFY(shukei::test::writeFile(
      m_folder, "a1.txt", cp932(crlf({"c=1-1", "t=調査", "n=山田", "x=55-5", "12-3", "/end"}))));
  QVERIFY(shukei::test::writeFile(m_folder, "b1.txt",
                                  cp932(crlf({"c=1-2", "t=調査", "n=佐藤", "x=55-5", "126"}))));
}

void SummaryButtonTest::summaryOpensThePage_data() {
  QTest::addColumn<bool>("opens");
  QTest::newRow("the desktop opens it") << true;
  QTest::newRow("nothing can open it") << false;
}

void SummaryButtonTest::summaryOpensThePage() {
  QFETCH(bool, opens);
  MainWindow window(m_folder);
  QStringList opened;
  window.setPageOpener([&opened, opens](const QUrl& page) {
    opened.append(page.toLocalFile());
    return opens;
  });
  auto* command4 = control<QPushButton>(window, "Command4");
  QTest::mouseClick(command4, Qt::LeftButton);
  const QString page = m_folder + "/xsummary.html";
  QCOMPARE(opened, QStringList{page});
  QStringList expected{
      QStringLiteral("xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。"),
      QStringLiteral("b1.txt: 予期せぬ文字が使われています（5行目、問3、文字「6」）")};
  if (!opens) {
    expected.prepend(
        QStringLiteral("xsummary.html を開けるアプリケーションがありません。ファイルの場所: ") +
        page);
  }
  QCOMPARE(shukei::test::entries(*control<QListWidget>(window, "List1")), expected);
  QCOMPARE(command4->text(), QStringLiteral("一覧表とグラフを作成"));
  QVERIFY(QFileInfo::exists(m_folder + "/xsummary.xlsx"));
}

void SummaryButtonTest::captionReadsRunningWhileItRuns() {
  MainWindow window(m_folder);
  auto* command4 = control<QPushButton>(window, "Command4");
  QString captionWhileOpening;
  window.setPageOpener([&](const QUrl&) {
    captionWhileOpening = command4->text();
    return true;
  });
  QTest::mouseClick(command4, Qt::LeftButton);
  QCOMPARE(captionWhileOpening, QStringLiteral("running"));
  QCOMPARE(command4->text(), QStringLiteral("一覧表とグラフを作成"));
  // A click while it reads "running" does nothing.
  command4->setText(QStringLiteral("running"));
  const int before = control<QListWidget>(window, "List1")->count();
  QTest::mouseClick(command4, Qt::LeftButton);
  QCOMPARE(control<QListWidget>(window, "List1")->count(), before);
}

// Another summary holds the folder: the window still handles its events, shows at once that
// the summary waits (a picture of it is left where SHUKEI_TEST_PICTURE says), and the summary
// goes on once the other lets go.
void SummaryButtonTest::windowGoesOnWhileTheSummaryWaits() {
  MainWindow window(m_folder);
  window.setPageOpener([](const QUrl&) { return true; });
  window.show();
  const QByteArray lockPath = QFile::encodeName(m_folder + "/.shukei-lock~xsummary");
  const int held = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  QCOMPARE(::fcntl(held, F_OFD_SETLK, &lock), 0);
  auto* list1 = control<QListWidget>(window, "List1");
  QStringList whileWaiting;
  QTimer::singleShot(800, &window, [&] {
    whileWaiting = shukei::test::entries(*list1);
    const QString picture = qEnvironmentVariable("SHUKEI_TEST_PICTURE");
    if (!picture.isEmpty()) window.grab().save(picture);
    ::close(held);
  });
  QTest::mouseClick(control<QPushButton>(window, "Command4"), Qt::LeftButton);
  QVERIFY(whileWaiting.contains(QStringLiteral(
      "この作業フォルダの集計のまとめを書いている別の実行が終わるのを待っています。")));
  QVERIFY(shukei::test::entries(*list1).contains(
      QStringLiteral("xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。")));
}

// Closed while the summary waits: the wait ends at once (well before the minute it would
// last), nothing is written, and the run ends.
void SummaryButtonTest::closedWindowEndsTheWait() {
  MainWindow window(m_folder);
  window.show();
  const QByteArray lockPath = QFile::encodeName(m_folder + "/.shukei-lock~xsummary");
  const int held = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  QCOMPARE(::fcntl(held, F_OFD_SETLK, &lock), 0);
  QTimer::singleShot(500, &window, [&window] { window.close(); });
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(control<QPushButton>(window, "Command4"), Qt::LeftButton);
  QVERIFY2(clock.elapsed() < 5000, "the run went on waiting");
  QVERIFY(!QFile::exists(m_folder + "/xsummary.xlsx"));
  QVERIFY(shukei::test::entries(*control<QListWidget>(window, "List1"))
              .contains(QStringLiteral("★★★別の実行を待っている間に中止されたため、集計のまとめを"
                                       "作成しませんでした。xsummary.xlsx、xsummary.csv、"
                                       "xsummary.html は前のままです。")));
  ::close(held);
}

QTEST_MAIN(SummaryButtonTest)
// The folder chosen beside Command4 is the previous survey: its means stand beside this
// year's in the data table; choosing none compares with nothing again.
void SummaryButtonTest::previousFolderIsComparedWith() {
  QTemporaryDir old;
  QVERIFY(old.isValid());
  QVERIFY(shukei::test::writeFile(
      old.path(), "a1.txt", cp932(crlf({"c=1-1", "t=調査", "n=山田", "x=55-5", "33-3", "/end"}))));
  MainWindow window(m_folder);
  window.setPageOpener([](const QUrl&) { return true; });
  QString offered;
  QString answer = QDir::cleanPath(old.path());
  window.setFolderChooser([&offered, &answer](const QString& from) {
    offered = from;
    return answer;
  });
  auto* previous = control<QPushButton>(window, "Previous");
  QCOMPARE(previous->text(), QStringLiteral("前回と比べる…"));
  QTest::mouseClick(previous, Qt::LeftButton);
  QCOMPARE(offered, m_folder);  // it starts where the window is
  QCOMPARE(previous->text(), QStringLiteral("前回: ") + QDir(answer).dirName());
  QTest::mouseClick(control<QPushButton>(window, "Command4"), Qt::LeftButton);
  const std::string table = shukei::test::readBytes((m_folder + "/xsummary.csv").toStdString());
  // a1.txt's question 1: 1 now, 3 before.
  QVERIFY(
      table.find(
          "\r\nfile,1,a1.txt,1-1,調査,山田,55-5,1,5,1,0,1,0,1,1,0,0,0,0,0,0,0,0,0,3,-2,,\r\n") !=
      std::string::npos);
  answer.clear();
  QTest::mouseClick(previous, Qt::LeftButton);
  QCOMPARE(previous->text(), QStringLiteral("前回と比べる…"));
  QTest::mouseClick(control<QPushButton>(window, "Command4"), Qt::LeftButton);
  const std::string alone = shukei::test::readBytes((m_folder + "/xsummary.csv").toStdString());
  QVERIFY(alone.find(
              "\r\nfile,1,a1.txt,1-1,調査,山田,55-5,1,5,1,0,1,0,1,1,0,0,0,0,0,0,0,0,0,,,,\r\n") !=
          std::string::npos);
}

#include "SummaryButtonTest.moc"
