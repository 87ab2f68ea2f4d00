#include "app/FileList.h"

#include <QTimer>

#include "frame/Listing.h"
#include "text/Encoding.h"

namespace shukei {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);  // keeps a folder of tens of thousands of files quick
}

void FileList::setPath(const std::string& folder) {
  std::vector<std::string> names = listFolder(folder);
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) shown.append(QString::fromStdString(readableName(name)));
  clear();
  addItems(shown);
  m_names = std::move(names);
  m_path = folder;
}

void FileList::selectEntry(std::size_t index) {
  // A run selects every entry in turn without going back to the window's events, so nothing
  // is painted meanwhile; scrolling to each entry would only move pixels nobody sees (most of
  // a run's time in the window). The list is scrolled once, to where the selection rests,
  // when the window gets back to its events.
  setAutoScroll(false);
  setCurrentRow(index < m_names.size() ? static_cast<int>(index) : -1);
  setAutoScroll(true);
  if (m_scrollPending) return;
  m_scrollPending = true;
  QTimer::singleShot(0, this, [this] {
    m_scrollPending = false;
    if (QListWidgetItem* current = currentItem()) scrollToItem(current);
  });
}

std::string FileList::entryName(std::size_t index) const {
  return index < m_names.size() ? m_names[index] : std::string();
}

}  // namespace shukei
