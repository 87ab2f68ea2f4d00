#include "app/MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <exception>
#include <filesystem>

#include "app/DigitCounter.h"
#include "app/DriveList.h"
#include "app/FileList.h"
#include "app/FolderList.h"
#include "app/FormLayout.h"
#include "app/SummaryRun.h"
#include "export/Export.h"
#include "frame/CommandFailure.h"
#include "frame/Defaults.h"
#include "summary/Summary.h"
#include "tally/Tally.h"
#include "templates/Templates.h"
#include "text/FileError.h"

namespace shukei {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The absolute path without "." and ".." and without a separator at its end, in the bytes
// the file system has: a folder name copied from Windows need not be UTF-8.
std::string cleanFolder(const std::string& folder) {
  std::error_code ignored;
  std::string clean = std::filesystem::absolute(folder, ignored).lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

std::string currentFolder() {
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

QPushButton* makeButton(QPushButton* button, std::string_view caption) {
  button->setText(fromUtf8(caption));
  // Enter does nothing of its own in this window: no button is the default one.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLineEdit* makeText(QLineEdit* text, std::string_view initial) {
  text->setText(fromUtf8(initial));
  return text;
}

// The file URL of a page, percent-encoded from the bytes of its path: a folder named in code
// page 932 bytes reaches the opener whole, where a QString would hold "\uFFFD" for them.
QUrl pageUrl(const std::string& page) {
  const std::string path = std::filesystem::absolute(page).string();
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

}  // namespace

MainWindow::MainWindow(const std::string& startFolder)
    : QWidget(nullptr),
      // The frame holds the controls, so they are made first, as the frame is initialised.
      m_frame([this] {
        createControls();
        return FrameControls{m_file1,
                             {m_text1, m_text2, m_text3},
                             m_list1,
                             {m_command1, m_command2, m_command3, m_command4}};
      }()),
      m_openPage([](const QUrl& page) { return QDesktopServices::openUrl(page); }),
      m_chooseFolder([this](const QString& from) {
        return QFileDialog::getExistingDirectory(this, fromUtf8(kPreviousCaption), from);
      }) {
  setObjectName(fromUtf8(kFormName));
  setWindowTitle(fromUtf8(kFormName));
  setFixedSize(clientSizeInPixels(*this));
  chainTabOrder();
  connectEvents();
  if (!openFolder(cleanFolder(startFolder)) && !openFolder(cleanFolder(currentFolder()))) {
    openFolder("/");
  }
  updateCounter();  // the load of the window
  m_drive1->setFocus();
}

template <typename Control>
Control* MainWindow::place(std::string_view name) {
  auto* control = new Control(this);
  control->setObjectName(fromUtf8(name));
  control->setGeometry(placeInPixels(placeOf(name), *this));
  return control;
}

void MainWindow::createControls() {
  m_drive1 = place<DriveList>("Drive1");
  m_file1 = place<FileList>("File1");
  m_dir1 = place<FolderList>("Dir1");
  m_list1 = place<QListWidget>("List1");
  m_list1->setUniformItemSizes(true);
  m_command1 = makeButton(place<QPushButton>("Command1"), kTallyCaption);
  m_text1 = makeText(place<QLineEdit>("Text1"), kDefaultReportName);
  m_text2 = makeText(place<QLineEdit>("Text2"), kDefaultClassListName);
  m_command2 = makeButton(place<QPushButton>("Command2"), kTemplatesCaption);
  m_text3 = makeText(place<QLineEdit>("Text3"), kDefaultPattern);
  m_command3 = makeButton(place<QPushButton>("Command3"), kExportCaption);
  m_command4 = makeButton(place<QPushButton>("Command4"), kSummaryCaption);
  m_previous = makeButton(new QPushButton(this), kPreviousCaption);
  m_previous->setObjectName(fromUtf8(kPreviousPlace.name));
  m_previous->setGeometry(placeInPixels(kPreviousPlace, *this));
  for (const auto& [name, caption] : kLabelCaptions) {
    auto* label = place<QLabel>(name);
    label->setText(fromUtf8(caption));
    label->setFocusPolicy(Qt::NoFocus);
  }
  m_label6 = findChild<QLabel*>(QStringLiteral("Label6"));
  m_label6->raise();  // it stands inside the width of Label5, after its "="
}

void MainWindow::chainTabOrder() {
  QWidget* previous = nullptr;
  for (const ControlPlace& entry : kControlPlaces) {
    auto* control = findChild<QWidget*>(fromUtf8(entry.name));
    if (control->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

void MainWindow::connectEvents() {
  connect(m_text3, &QLineEdit::textChanged, this, &MainWindow::updateCounter);
  connect(m_drive1, &DriveList::driveChosen, this, &MainWindow::onDriveChosen);
  connect(m_dir1, &FolderList::folderChosen, this,
          [this](const QByteArray& folder) { openFolder(folder.toStdString()); });
  connect(m_command1, &QPushButton::clicked, this, [this] { runCommand(runTally); });
  connect(m_command2, &QPushButton::clicked, this, [this] { runCommand(runTemplates); });
  connect(m_command3, &QPushButton::clicked, this, [this] { runCommand(runExport); });
  connect(m_command4, &QPushButton::clicked, this,
          [this] { runCommand([this](CommandFrame& frame) { return runSummaryHere(frame); }); });
  connect(m_previous, &QPushButton::clicked, this, &MainWindow::choosePrevious);
}

void MainWindow::updateCounter() { m_label6->setText(counterCaption(m_text3->text())); }

void MainWindow::onDriveChosen(const QString& root) {
  bool opened = false;
  if (isDriveReady(root)) {
    opened = openFolder(root.toStdString());
  } else {
    m_frame.addMessage(fromUtf8(kDriveNotReady).arg(root).toStdString());
  }
  // A drive that could not be opened leaves the previous one chosen.
  if (!opened) m_drive1->showVolumeOf(QString::fromStdString(m_dir1->path()));
}

bool MainWindow::openFolder(const std::string& folder) {
  try {
    const std::vector<std::string> subfolders = FolderList::readSubfolders(folder);
    m_file1->setPath(folder);
    m_drive1->showVolumeOf(QString::fromStdString(folder));
    m_dir1->showFolder(m_drive1->root(), folder, subfolders);
    return true;
  } catch (const FileError& error) {
    m_frame.addMessage(fileFailureMessage(error));
    // Dir1 must not show the folder that failed as current: a command works where File1 is.
    m_dir1->returnToCurrent();
    return false;
  }
}

Outcome MainWindow::runSummaryHere(CommandFrame& frame) {
  m_commandRunning = true;
  const Outcome outcome =
      runOffWindowThread(frame, this, [this](CommandFrame& runFrame, const WindowThread& window) {
        SummaryOptions options;
        // The desktop is asked on the window's thread.
        options.openPage = [this, &window](const std::string& page) {
          return window.ask([this, page] { return m_openPage && m_openPage(pageUrl(page)); });
        };
        options.previous = m_previousFolder;
        options.stopWaiting = [&window] { return window.stopped(); };
        return runSummary(runFrame, options);
      });
  m_commandRunning = false;
  return outcome;
}

void MainWindow::choosePrevious() {
  const QString from = m_previousFolder.empty() ? QString::fromStdString(m_dir1->path())
                                                : QString::fromStdString(m_previousFolder);
  const QString chosen = m_chooseFolder(from);
  m_previousFolder = chosen.toStdString();
  m_previous->setText(chosen.isEmpty() ? fromUtf8(kPreviousCaption)
                                       : fromUtf8(kPreviousChosen) + QDir(chosen).dirName());
}

void MainWindow::runCommand(const std::function<Outcome(CommandFrame&)>& command) {
  // The summary runs off this thread while the window goes on: no second command meanwhile.
  if (m_commandRunning) return;
  // The commands restore their own caption and report their own failures; this is for what
  // the window's own controls may throw, which must not reach the event loop.
  try {
    command(m_frame);
  } catch (...) {
    reportFailure(m_frame);
  }
}

}  // namespace shukei
