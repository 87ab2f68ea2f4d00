// shukei-gui's command line, read with no application object at all: the folder to start in,
// Qt's own options left for Qt, and what ends the program before a window exists.

#include <QTest>

#include "app/StartOptions.h"

using shukei::StartOptions;

// The test tables carry their values in QVariant, so the enum is made known to the meta-type
// system here, at global scope and ahead of its first use as a column.
Q_DECLARE_METATYPE(StartOptions::Action)

class StartOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void readsTheCommandLine_data();
  void readsTheCommandLine();
  void asksForADisplay_data();
  void asksForADisplay();
};

// Each row streams its values in the order the columns are added, and each value's type must match
// its column's. Rows that print or fail expect an empty folder, even where the arguments name one.
void StartOptionsTest::readsTheCommandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<StartOptions::Action>("action");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("text");  // the start of what is printed
  using Action = StartOptions::Action;
  const QStringList none;
  QTest::newRow("nothing") << none << Action::Open << ""
                           << "";
  QTest::newRow("a folder") << QStringList{"/srv/survey"} << Action::Open << "/srv/survey"
                            << "";
  QTest::newRow("as a file manager starts it")
      << QStringList{"/home/t/2024 春"} << Action::Open << "/home/t/2024 春"
      << "";
  // "offscreen" belongs to -platform, while -reverse takes no value, so "survey" after it is the
  // folder; --style=Fusion carries its value in the same argument.
  QTest::newRow("Qt's options and their values are not the folder")
      << QStringList{"-platform", "offscreen", "-reverse", "survey", "--style=Fusion"}
      << Action::Open << "survey"
      << "";
  QTest::newRow("a folder that begins with a hyphen, after --")
      << QStringList{"--", "-survey"} << Action::Open << "-survey"
      << "";
  QTest::newRow("help") << QStringList{"--help"} << Action::Print << ""
                        << "Usage: shukei-gui";
  QTest::newRow("help, short, with a folder") << QStringList{"survey", "-h"} << Action::Print << ""
                                              << "Usage: shukei-gui";
  QTest::newRow("version") << QStringList{"--version"} << Action::Print << ""
                           << "shukei-gui 0.";
  QTest::newRow("unknown option") << QStringList{"survey", "--bogus=1"} << Action::Fail << ""
                                  << "shukei-gui: unknown option '--bogus=1'";
  QTest::newRow("unknown single-dash option")
      << QStringList{"-open", "survey"} << Action::Fail << ""
      << "shukei-gui: unknown option '-open'";
  QTest::newRow("two folders") << QStringList{"a", "b"} << Action::Fail << ""
                               << "shukei-gui: one folder at most; unexpected argument 'b'";
  QTest::newRow("Qt's option without its value") << QStringList{"-style"} << Action::Fail << ""
                                                 << "shukei-gui: Missing value after '-style'";
}

// The program's name goes in front, as in a real argument list, so the rows hold only what follows
// it.
void StartOptionsTest::readsTheCommandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(StartOptions::Action, action);
  QFETCH(QString, folder);
  QFETCH(QString, text);
  arguments.prepend(QStringLiteral("shukei-gui"));

  const StartOptions options = shukei::readStartOptions(arguments);

  QCOMPARE(options.action, action);
  QCOMPARE(options.folder, folder);
  // Only as many characters as the row gives are compared, so the version row holds whatever
  // follows "0." and an empty expectation matches any text.
  QCOMPARE(options.text.left(text.size()), text);
  // Text to be printed ends its own line; an Open result has none that ends in a newline.
  QCOMPARE(options.text.endsWith(u'\n'), action != StartOptions::Action::Open);
  QCOMPARE(shukei::startExitStatus(options), action == StartOptions::Action::Fail ? 2 : 0);
}

void StartOptionsTest::asksForADisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("environment");  // NAME=VALUE
  QTest::addColumn<bool>("refused");
  const QStringList none;
  QTest::newRow("no display at all") << none << none << true;
  QTest::newRow("a folder, no display")
      << QStringList{"survey"} << QStringList{"HOME=/root"} << true;
  QTest::newRow("an empty DISPLAY") << none << QStringList{"DISPLAY="} << true;
  QTest::newRow("X11") << none << QStringList{"DISPLAY=:0"} << false;
  QTest::newRow("Wayland") << none << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
  QTest::newRow("Qt's platform chosen")
      << none << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
  QTest::newRow("-platform given") << QStringList{"-platform", "offscreen"} << none << false;
  QTest::newRow("help needs none") << QStringList{"--help"} << none << false;
}

void StartOptionsTest::asksForADisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, environment);
  QFETCH(bool, refused);
  arguments.prepend(QStringLiteral("shukei-gui"));
  // Starts out empty rather than from the system's environment, so the outcome does not depend on
  // where the test runs.
  QProcessEnvironment given;
  for (const QString& entry : environment) {
    // Splits at the first equals sign: "DISPLAY=:0" gives DISPLAY and ":0", while "DISPLAY="
    // inserts the name with an empty value, which is not the same as leaving it out.
    given.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
  }

  const StartOptions read = shukei::readStartOptions(arguments);
  const StartOptions options = shukei::requireDisplay(read, given);

  // This tells a missing display from other failures only because no row here has arguments that
  // fail in reading.
  QCOMPARE(options.action == StartOptions::Action::Fail, refused);
  if (refused) {
    QVERIFY(options.text.startsWith(QStringLiteral("shukei-gui: no display was found")));
    QVERIFY(options.text.contains(QStringLiteral("shukei tally FOLDER")));
    QCOMPARE(shukei::startExitStatus(options), 2);
  } else {
    // Where no display is needed or one is given, the result of the reading passes through: --help
    // stays Print with its usage text.
    QCOMPARE(options.action, read.action);
    QCOMPARE(options.text, read.text);
  }
}

// Creates no application object, so the test itself needs no display.
QTEST_APPLESS_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
