// Command4 runs the summary on the window's folder under its own busy caption: one message
// per faulty file and one for the files written, then the page handed to the opener (never
// a real browser here); when nothing opens it, a message says where the page is.

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
