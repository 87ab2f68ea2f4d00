// bench-window FOLDER ROUNDS: opens the window on FOLDER (best offscreen), then clicks
// Command1 ROUNDS times as a user would. Prints "OPEN_SECONDS CLICK_MEDIAN_SECONDS ENTRIES":
// the time to build and show the window with its listing, the median time of one tally
// click, and the entries of List1 after the first click. Exits with 1 when that first run
// did not end with two entries for each answer file ("集計しました。" on top), which is how
// a run that stopped short, or a message list that lost entries, shows.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "answers/Rules.h"
#include "app/MainWindow.h"
#include "frame/Listing.h"
#include "text/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long answerFiles(const QString& folder) {
  const auto names = shukei::listFolder(folder.toStdString());
  return std::count_if(names.begin(), names.end(), [](const std::string& name) {
    return shukei::isAnswerFileName(shukei::lowerAscii(name));
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: bench-window FOLDER ROUNDS\n");
    return 2;
  }
  const QString folder = arguments.at(1);
  const int rounds = std::max(1, arguments.at(2).toInt());

  const auto opening = Clock::now();
  shukei::MainWindow window(folder);
  window.show();
  QApplication::processEvents();
  const double openSeconds = since(opening);

  auto* command1 = window.findChild<QPushButton*>(QStringLiteral("Command1"));
  auto* list1 = window.findChild<QListWidget*>(QStringLiteral("List1"));
  std::vector<double> clicks;
  long entriesAfterFirst = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    command1->click();
    QApplication::processEvents();
    clicks.push_back(since(start));
    if (round == 0) entriesAfterFirst = list1->count();
  }
  std::sort(clicks.begin(), clicks.end());
  std::printf("%.6f %.6f %ld\n", openSeconds, clicks[clicks.size() / 2], entriesAfterFirst);

  const long expected = 2 * answerFiles(folder);
  const bool complete = entriesAfterFirst == expected && list1->count() > 0 &&
                        list1->item(0)->text() == QString::fromUtf8("集計しました。");
  if (!complete) {
    std::fprintf(stderr,
                 "bench-window: List1 holds %ld entries after the first run, expected %ld\n",
                 entriesAfterFirst, expected);
    return 1;
  }
  return 0;
}
