#include "app/FolderList.h"

#include <QStyle>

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
  return listSubfolders(folder.toStdString());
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

void FolderList::returnToCurrent() {
  for (int row = 0; row < count(); ++row) {
    if (item(row)->data(kPathRole).toString() == m_path) {
      setCurrentRow(row);
      return;
    }
  }
}

void FolderList::addFolder(const QString& path, const QString& caption, int depth, bool open) {
  const QIcon icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon);
  auto* item = new QListWidgetItem(icon, QString(depth * kIndentPerLevel, u' ') + caption, this);
  item->setData(kPathRole, path);
}

}  // namespace shukei
