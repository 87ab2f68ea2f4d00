// window-picture FOLDER PNG [REFERENCE]: opens the window on FOLDER, clicks Command1 once as a
// user would, and saves what the window shows as PNG. With REFERENCE, a picture made before,
// it also says whether that picture still shows the same window: the same size, and at most
// a few pixels in a hundred differing (the folder's name and the fonts' hinting may move a
// little). Exit status 0, 1 when the picture differs, 2 when it cannot be made or read.
// Run offscreen: QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

#include "app/MainWindow.h"

namespace {

// The share of pixels that may differ and still show the same window.
constexpr double kMostDiffering = 0.03;

double differingShare(const QImage& made, const QImage& reference) {
  const QImage a = made.convertToFormat(QImage::Format_RGB32);
  const QImage b = reference.convertToFormat(QImage::Format_RGB32);
  long differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

int compare(const QImage& made, const QString& referencePath) {
  const QImage reference(referencePath);
  if (reference.isNull()) {
    std::fprintf(stderr, "window-picture: cannot read %s\n", qPrintable(referencePath));
    return 2;
  }
  if (reference.size() != made.size()) {
    std::fprintf(stderr,
                 "window-picture: %s is %dx%d, the window now %dx%d: run scripts/pictures\n",
                 qPrintable(referencePath), reference.width(), reference.height(), made.width(),
                 made.height());
    return 1;
  }
  const double share = differingShare(made, reference);
  std::printf("window-picture: %.2f %% of the pixels differ from %s (at most %.0f %%)\n",
              share * 100, qPrintable(referencePath), kMostDiffering * 100);
  if (share > kMostDiffering) {
    std::fprintf(stderr, "window-picture: %s shows another window: run scripts/pictures\n",
                 qPrintable(referencePath));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3 && arguments.size() != 4) {
    std::fprintf(stderr, "usage: window-picture FOLDER PNG [REFERENCE]\n");
    return 2;
  }
  shukei::MainWindow window(arguments.at(1));
  window.show();
  QApplication::processEvents();
  window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  QApplication::processEvents();
  const QImage made = window.grab().toImage();
  if (!made.save(arguments.at(2), "PNG")) {
    std::fprintf(stderr, "window-picture: cannot write %s\n", qPrintable(arguments.at(2)));
    return 2;
  }
  return arguments.size() == 4 ? compare(made, arguments.at(3)) : 0;
}
