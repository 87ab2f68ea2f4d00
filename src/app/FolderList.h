#pragma once
// Dir1: the folders of one drive, from its root down to the current folder, then the
// subfolders of the current folder. Opening one (double click or Enter) asks to make it
// current; the window decides, since the file list must be able to follow. Paths are kept
// as the file system's bytes and shown readably, so that a name that is not UTF-8 opens.

#include <QListWidget>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace shukei {

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent);

  // The subfolders of folder, hidden ones (names that begin with ".") left out, in the
  // listing's order. Throws FileError when the folder cannot be listed.
  static std::vector<std::string> readSubfolders(const std::string& folder);

  // Makes folder current, shown under root (a folder not under root is shown from "/").
  void showFolder(const QString& root, const std::string& folder,
                  const std::vector<std::string>& subfolders);
  const std::string& path() const { return m_path; }
  // Moves the selection back to the current folder, away from one that failed to open.
  void returnToCurrent();

 signals:
  // The bytes of the folder's path.
  void folderChosen(const QByteArray& folder);

 private:
  void addFolder(const std::string& path, std::string_view name, int depth, bool open);

  std::string m_path;
};

}  // namespace shukei
