#pragma once
// Drive1: the mounted volumes a user can choose, each shown as its root folder.

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace shukei {

class DriveList : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveList(QWidget* parent);

  // The root folders of the mounted, ready volumes other than the system's pseudo file
  // systems, "/" always among them and first, the others sorted.
  static QStringList choosableRoots();

  // Shows the listed volume that holds folder (the longest listed root it stands under),
  // without raising driveChosen.
  void showVolumeOf(const QString& folder);
  QString root() const { return currentText(); }

 signals:
  // The user chose a drive.
  void driveChosen(const QString& root);
};

// Whether the volume at root can be listed now (a removable drive may have no medium).
bool isDriveReady(const QString& root);

}  // namespace shukei
