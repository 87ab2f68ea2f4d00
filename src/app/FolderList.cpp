/*
 * Shows a path as an indented chain of open folders followed by its subfolders, and reports the
 * row a user activates. Each row carries its full path as bytes under kPathRole; folderChosen
 * emits those bytes and returnToCurrent compares them, never the indented caption. Reading the
 * subfolders is a separate step from showFolder, so a caller can meet a listing failure before any
 * row is replaced.
 */
#include "app/FolderList.h"

#include <QStyle>
#include <algorithm>

#include "frame/Listing.h"
#include "text/Encoding.h"

namespace shukei {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr qsizetype kIndentPerLevel = 2;
constexpr int kIconSize = 16;  // the style's default makes rows too tall for a 90-pixel list

bool isUnder(const std::string& folder, const std::string& root) {
  if (folder == root || root == "/") return folder.starts_with('/');
  return folder.starts_with(root + '/');
}

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setIconSize(QSize(kIconSize, kIconSize));
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    emit folderChosen(item->data(kPathRole).toByteArray());
  });
}

std::vector<std::string> FolderList::readSubfolders(const std::string& folder) {
  return listSubfolders(folder);
}

void FolderList::showFolder(const QString& root, const std::string& folder,
                            const std::vector<std::string>& subfolders) {
  const std::string rootBytes = root.toStdString();
  const std::string top = isUnder(folder, rootBytes) ? rootBytes : std::string("/");
  clear();
  addFolder(top, top, 0, true);
  std::string walked = top;
  int depth = 0;
  // With top "/mnt" and folder "/mnt/a/b" this is "/a/b", whose empty part before the first slash
  // is skipped below; with top "/" it begins with a name.
  const std::string_view rest = std::string_view(folder).substr(top.size());
  for (std::size_t start = 0; start < rest.size();) {
    // After the last slash find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(rest.find('/', start), rest.size());
    const std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    walked = joinPath(walked, part);
    addFolder(walked, part, ++depth, true);
  }
  // The last row is the current folder only until its subfolders are added, so the selection is
  // set here.
  setCurrentRow(count() - 1);
  for (const std::string& name : subfolders)
    addFolder(joinPath(folder, name), name, depth + 1, false);
  m_path = folder;
}

void FolderList::returnToCurrent() {
  for (int row = 0; row < count(); ++row) {
    if (item(row)->data(kPathRole).toByteArray().toStdString() == m_path) {
      setCurrentRow(row);
      return;
    }
  }
}

void FolderList::addFolder(const std::string& path, std::string_view name, int depth, bool open) {
  const QIcon icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon);
  const QString caption = QString::fromStdString(readableName(name));
  auto* item = new QListWidgetItem(icon, QString(depth * kIndentPerLevel, u' ') + caption, this);
  item->setData(kPathRole, QByteArray::fromStdString(path));
}

}  // namespace shukei
