#pragma once
// File1: the files of one folder, as the working folder's listing. It reads its folder when
// its path is set and at no other time, so files made by a command show only after that.

#include <QListWidget>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace shukei {

class FileList : public QListWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent);

  // Lists folder (its bytes as the file system has them) with listFolder() and shows it,
  // every name readably. Throws FileError, and then keeps the previous path and entries.
  void setPath(const std::string& folder);
  const std::string& path() const { return m_path; }

  std::size_t entryCount() const { return m_names.size(); }
  // Moves the selection mark to entry index (from 0); an index past the end clears it.
  void selectEntry(std::size_t index);
  // The name of entry index as listed (its bytes unchanged), or "" past the end.
  std::string entryName(std::size_t index) const;

 private:
  std::string m_path;
  std::vector<std::string> m_names;
  bool m_scrollPending = false;
};

}  // namespace shukei
