// Form1 as it starts: its sixteen controls and the summary's Command4 where the table puts
// them, their texts, the tab order, the digit-position counter, and a picture of the window.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <string>

#include "WindowProbe.h"
#include "app/MainWindow.h"
#include "support/TestFiles.h"

using shukei::MainWindow;
using shukei::test::control;

namespace {

// Pixels as the window must compute them: twips * logical dpi / 1440.
int pixels(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

// Lists and the combo box fall through to a null QString, which compares equal to the "" in their
// rows.
QString textOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  return {};
}

}  // namespace

// Each test builds its own MainWindow, so none depends on what another typed or clicked.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsStandAsTabled_data();
  void controlsStandAsTabled();
  void windowHasOnlyTheTabledControls();
  void tabMovesFocusInTableOrder();
  void counterCountsNonSeparators_data();
  void counterCountsNonSeparators();
  void eachKeystrokeUpdatesCounter();
  void rendersToPicture();
};

// A row's name is also the object name of its control, so renaming a control means renaming its
// row. The positions are in twips and become pixels at the check.
void WindowTest::controlsStandAsTabled_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("top");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<QString>("text");  // what the control reads once the window is loaded
  // Twips are 1440 to the inch. At 96 dpi 15 twips make a pixel, so Drive1's left of 240 is 16 and
  // its width of 2775 is 185; at 120 dpi a height of 255 gives 21.25 and rounds to 21.
  struct Row {
    const char* name;
    const char* kind;
    int left, top, width, height;
    const char* text;
  };
  // Without the labels, the rows stand in the tab order that tabMovesFocusInTableOrder expects.
  // Label6 reads 16 because Text3 starts with groups of 3, 3, 3, 3 and 4 digits.
  const Row rows[] = {
      {"Drive1", "QComboBox", 240, 360, 2775, 300, ""},
      {"File1", "QListWidget", 3600, 2160, 2775, 1170, ""},
      {"Dir1", "QListWidget", 3600, 360, 2775, 1350, ""},
      {"Label1", "QLabel", 120, 120, 1095, 255, "Drive"},
      {"Label2", "QLabel", 3480, 120, 1095, 255, "Path"},
      {"Label3", "QLabel", 3480, 1920, 1095, 255, "File(s)"},
      {"List1", "QListWidget", 240, 3840, 6135, 1860, ""},
      {"Command1", "QPushButton", 240, 2760, 2775, 375, "ファイルの集計結果を↓に格納"},
      {"Label4", "QLabel", 120, 3600, 1095, 255, "Message"},
      {"Text1", "QLineEdit", 1920, 3120, 1095, 375, "xdata.csv"},
      {"Text2", "QLineEdit", 240, 2040, 1335, 375, "xclasses.txt"},
      {"Command2", "QPushButton", 240, 1680, 2775, 375, "↓で指定されるファイルを作成"},
      {"Label5", "QLabel", 120, 1080, 1695, 255, "Max        桁数 ="},
      {"Text3", "QLineEdit", 240, 1305, 2775, 390, "555-555-555-555-5555"},
      {"Label6", "QLabel", 1680, 1080, 1095, 255, " 16"},  // "0" until the load event
      {"Command3", "QPushButton", 3960, 3480, 1935, 255, "集計db → xdata.txt"},
      {"Command4", "QPushButton", 240, 5775, 2775, 300, "一覧表とグラフを作成"},
  };
  for (const Row& row : rows) {
    QTest::newRow(row.name) << row.kind << row.left << row.top << row.width << row.height
                            << QString::fromUtf8(row.text);
  }
}

void WindowTest::controlsStandAsTabled() {
  QFETCH(QString, kind);
  QFETCH(int, left);
  QFETCH(int, top);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(QString, text);
  MainWindow window(QDir::currentPath());
  // Looked up as a plain QWidget, so that a control of the wrong class is still found and the next
  // check can print which class it has.
  auto* widget = control<QWidget>(window, QTest::currentDataTag());
  QVERIFY(widget != nullptr);
  // inherits() accepts subclasses too, so a control may be a class derived from the one in the
  // table.
  QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());
  // The resolution comes from the window itself, each axis on its own, so the expected pixels
  // follow the screen the test runs on.
  const int dpiX = window.logicalDpiX();
  const int dpiY = window.logicalDpiY();
  // Left, top, width and height are rounded one by one. A window that rounded the right edge and
  // subtracted could be a pixel off at some resolutions.
  QCOMPARE(widget->geometry(),
           QRect(pixels(left, dpiX), pixels(top, dpiY), pixels(width, dpiX), pixels(height, dpiY)));
  QCOMPARE(textOf(widget), text);
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    // Enter and Escape must do nothing of their own.
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
  }
}

void WindowTest::windowHasOnlyTheTabledControls() {
  MainWindow window(QDir::currentPath());
  QCOMPARE(window.objectName(), QStringLiteral("Form1"));
  QCOMPARE(window.windowTitle(), QStringLiteral("Form1"));
  QCOMPARE(window.size(),
           QSize(pixels(6675, window.logicalDpiX()), pixels(6135, window.logicalDpiY())));
  QStringList names;
  // Direct children only: lists and the combo box have inner widgets of their own, such as
  // viewports, which would otherwise join the names.
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    names.append(child->objectName());
  }
  // Children come in the window's own order, so the names are sorted; a new name in the expected
  // list has to go in at its sorted place.
  names.sort();
  QStringList expected{"Command1", "Command2", "Command3", "Command4", "Dir1",   "Drive1",
                       "File1",    "Label1",   "Label2",   "Label3",   "Label4", "Label5",
                       "Label6",   "List1",    "Previous", "Text1",    "Text2",  "Text3"};
  QCOMPARE(names, expected);  // Previous: the summary's own, beside Command4
}

void WindowTest::tabMovesFocusInTableOrder() {
  MainWindow window(QDir::currentPath());
  window.show();
  // Without an active window there may be no focus widget, and the next line would dereference
  // null.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QStringList visited{QApplication::focusWidget()->objectName()};
  // Twelve controls take the focus, so the twelfth Tab must land on Drive1 again. That last entry
  // shows that the chain closes; one more control in the chain needs one more step.
  for (int step = 0; step < 12; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.append(QApplication::focusWidget()->objectName());
  }
  const QStringList expected{"Drive1",   "File1",    "Dir1",     "List1", "Command1",
                             "Text1",    "Text2",    "Command2", "Text3", "Command3",
                             "Command4", "Previous", "Drive1"};
  QCOMPARE(visited, expected);
}

// The caption is a space and then the count. Space, dot and ASCII hyphen are left out: "5 5.5-5"
// has seven characters, three of them separators, so it reads " 4". Other characters count even
// when no pattern may hold them, and 𠀋, two UTF-16 units, counts as one.
void WindowTest::counterCountsNonSeparators_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("pasted");  // given at once as a paste, not typed character by character
  QTest::addColumn<QString>("caption");
  QTest::newRow("empty") << QString() << false << " 0";
  QTest::newRow("separators only") << "- . -" << false << " 0";
  QTest::newRow("separators between digits") << "5 5.5-5" << false << " 4";
  QTest::newRow("a letter counts") << "55x" << false << " 3";
  QTest::newRow("full-width hyphen counts") << QString::fromUtf8("5－5") << false << " 3";
  QTest::newRow("no upper limit") << "55555555555555555555" << false << " 20";
  QTest::newRow("zero and one count") << "0-1" << false << " 2";
  QTest::newRow("surrogate pair counts once") << QString::fromUtf8("𠀋5") << false << " 2";
  QTest::newRow("pasted pattern") << "555-555-555" << true << " 9";
}

void WindowTest::counterCountsNonSeparators() {
  QFETCH(QString, pattern);
  QFETCH(bool, pasted);
  QFETCH(QString, caption);
  MainWindow window(QDir::currentPath());
  auto* text3 = control<QLineEdit>(window, "Text3");
  auto* label6 = control<QLabel>(window, "Label6");
  // Checking 16 first and 0 after the deletion shows that the label follows the field in both
  // directions, and gives each pattern an empty field to start from.
  QCOMPARE(label6->text(), QStringLiteral(" 16"));
  text3->selectAll();
  QTest::keyClick(text3, Qt::Key_Delete);
  QCOMPARE(label6->text(), QStringLiteral(" 0"));
  if (pasted) {
    // Puts the whole pattern in with one call, where type() changes the field once per character.
    text3->insert(pattern);
  } else {
    shukei::test::type(text3, pattern);
  }
  // The field has to keep the separators and letters; a count that is right because the field
  // refused them would not do.
  QCOMPARE(text3->text(), pattern);
  QCOMPARE(label6->text(), caption);
}

void WindowTest::eachKeystrokeUpdatesCounter() {
  MainWindow window(QDir::currentPath());
  auto* text3 = control<QLineEdit>(window, "Text3");
  auto* label6 = control<QLabel>(window, "Label6");
  text3->clear();
  const QString typed = QStringLiteral("5 5.x-");
  // One caption per key of "5 5.x-": the space, the dot and the hyphen leave the count as it was.
  // The two backspaces then take away "-" and "x", and "5 5." counts 2.
  const QStringList after{" 1", " 1", " 2", " 2", " 3", " 3"};
  QStringList seen;
  for (const QChar c : typed) {
    QTest::keyClicks(text3, QString(c));
    seen.append(label6->text());
  }
  QTest::keyClick(text3, Qt::Key_Backspace);
  QTest::keyClick(text3, Qt::Key_Backspace);
  seen.append(label6->text());
  QCOMPARE(seen, after + QStringList{" 2"});
}

void WindowTest::rendersToPicture() {
  // A survey folder after one tally, so that the picture shows every control in use.
  QTemporaryDir dir;
  const QString survey = dir.path() + "/survey";
  // The folder must exist before writeFile, since opening a QFile creates no folders.
  QVERIFY(QDir(dir.path()).mkdir("survey"));
  for (const char* name : {"a1.txt", "a2.txt", "b1.txt"}) {
    // The second character of the file name becomes the class number: a1.txt gives "c=1-1", a2.txt
    // "c=1-2" and b1.txt "c=1-1". The pattern asks 16 questions, and each answer row has 16 digits
    // between 0 and 5.
    const std::string answers = shukei::test::cp932(shukei::test::crlf(
        {"c=1-" + std::string(name).substr(1, 1), "t=学校生活アンケート", "n=山田 花子",
         "x=555-555-555-555-5555", "123-451-234-512-3450", "555-444-333-222-1110", "/end"}));
    QVERIFY(shukei::test::writeFile(survey, QString::fromLatin1(name), answers));
  }
  MainWindow window(survey);
  window.show();
  QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QPixmap picture = window.grab();
  // grab() gives device pixels, so at a pixel ratio of 2 the picture is twice as wide and high as
  // the window's size.
  QCOMPARE(picture.size(), window.size() * window.devicePixelRatio());
  // The name is fixed, so each run replaces the picture before it; save() takes the format from
  // the suffix.
  const QString path = QStringLiteral(SHUKEI_BUILD_DIR "/window.png");
  QVERIFY2(picture.save(path), qPrintable(path));
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
