#pragma once
// Dir1: the folders of one drive, from its root down to the current folder, then the
// subfolders of the current folder. Opening one (double click or Enter) asks to make it
// current; the window decides, since the file list must be able to follow.

#include <QListWidget>
#include <QString>
#include <string>
#include <vector>

namespace shukei {

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent);

  // The subfolders of folder, hidden ones (names that begin with ".") left out, in the
  // listing's order. Throws FileError when the folder cannot be listed.
  static std::vector<std::string> readSubfolders(const QString& folder);

  // Makes folder current, shown under root (a folder not under root is shown from "/").
  void showFolder(const QString& root, const QString& folder,
                  const std::vector<std::string>& subfolders);
  const QString& path() const { return m_path; }
  // Moves the selection back to the current folder, away from one that failed to open.
  void returnToCurrent();

 signals:
  void folderChosen(const QString& folder);

 private:
  void addFolder(const QString& path, const QString& caption, int depth, bool open);

  QString m_path;
};

// parent + "/" + name, without doubling the separator of a root.
QString childPath(const QString& parent, const QString& name);

}  // namespace shukei
