#include "app/FileList.h"

#include "frame/Listing.h"

namespace shukei {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);  // keeps a folder of tens of thousands of files quick
}

void FileList::setPath(const QString& folder) {
  std::vector<std::string> names = listFolder(folder.toStdString());
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) shown.append(QString::fromStdString(name));
  clear();
  addItems(shown);
  m_names = std::move(names);
  m_path = folder;
}

void FileList::selectEntry(std::size_t index) {
  if (index < m_names.size()) {
    setCurrentRow(static_cast<int>(index));
  } else {
    setCurrentRow(-1);
  }
}

std::string FileList::selectedName() const {
  const int row = currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= m_names.size()) return {};
  return m_names[static_cast<std::size_t>(row)];
}

std::string FileList::entryName(std::size_t index) const {
  return index < m_names.size() ? m_names[index] : std::string();
}

}  // namespace shukei
