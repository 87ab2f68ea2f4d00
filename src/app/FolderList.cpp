#include "app/FolderList.h"

#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frame/FileError.h"
#include "frame/Listing.h"

namespace shukei {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr qsizetype kIndentPerLevel = 2;
constexpr int kIconSize = 16;  // the style's default makes rows too tall for a 90-pixel list

bool isUnder(const QString& folder, const QString& root) {
  if (folder == root || root == QStringLiteral("/")) return folder.startsWith(u'/');
  return folder.startsWith(root + u'/');
}

bool isFolder(const std::filesystem::directory_entry& entry) {
  std::error_code ignored;
  return entry.is_directory(ignored);
}

}  // namespace

QString childPath(const QString& parent, const QString& name) {
  return parent.endsWith(u'/') ? parent + name : parent + u'/' + name;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setIconSize(QSize(kIconSize, kIconSize));
  connect(this, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit folderChosen(item->data(kPathRole).toString()); });
}

std::vector<std::string> FolderList::readSubfolders(const QString& folder) {
  const std::string path = folder.toStdString();
  std::error_code error;
  std::filesystem::directory_iterator it(std::filesystem::u8path(path), error);
  if (error) throw FileError(FileError::Action::List, path, error.value());
  std::vector<std::string> names;
  for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    if (!name.empty() && name.front() != '.' && isFolder(*it)) names.push_back(std::move(name));
  }
  if (error) throw FileError(FileError::Action::List, path, error.value());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return listingOrder(a, b); });
  return names;
}

void FolderList::showFolder(const QString& root, const QString& folder,
                            const std::vector<std::string>& subfolders) {
  const QString top = isUnder(folder, root) ? root : QStringLiteral("/");
  clear();
  addFolder(top, top, 0, true);
  QString walked = top;
  int depth = 0;
  const QString rest = folder.mid(top.size());
  for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
    walked = childPath(walked, part);
    addFolder(walked, part, ++depth, true);
  }
  setCurrentRow(count() - 1);
  for (const std::string& name : subfolders) {
    const QString shown = QString::fromStdString(name);
    addFolder(childPath(folder, shown), shown, depth + 1, false);
  }
  m_path = folder;
}

void FolderList::addFolder(const QString& path, const QString& caption, int depth, bool open) {
  const QIcon icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon);
  auto* item = new QListWidgetItem(icon, QString(depth * kIndentPerLevel, u' ') + caption, this);
  item->setData(kPathRole, path);
}

}  // namespace shukei
