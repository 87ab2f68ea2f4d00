/*
 * Fills a combo box with the root folders of mounted volumes once, when it is built, so a volume
 * mounted later does not appear in it. A volume is listed if it is ready, its type is not in
 * kPseudoTypes and its root is a folder outside kSystemFolders. A user's choice leaves through
 * driveChosen, while showVolumeOf moves the selection silently to follow a folder opened
 * elsewhere.
 */
#include "app/DriveList.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <string_view>

namespace shukei {
namespace {

// File systems of the kernel's own that hold no user files.
constexpr std::array<std::string_view, 20> kPseudoTypes{
    "proc",      "sysfs",   "cgroup",      "cgroup2",  "devpts",     "devtmpfs", "mqueue",
    "debugfs",   "tracefs", "securityfs",  "pstore",   "bpf",        "configfs", "fusectl",
    "hugetlbfs", "autofs",  "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs"};
// Folders whose volumes belong to the running system (its tmpfs and the like).
constexpr std::array<std::string_view, 4> kSystemFolders{"/run", "/sys", "/proc", "/dev"};

// The added slash keeps "/running" from counting as a folder under "/run".
bool isUnderFolder(const QString& path, std::string_view folder) {
  const QString base = QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()));
  return path == base || path.startsWith(base + u'/');
}

bool isChoosable(const QStorageInfo& volume) {
  if (!volume.isValid() || !volume.isReady()) return false;
  const QByteArray type = volume.fileSystemType();
  const auto pseudo = std::find_if(kPseudoTypes.begin(), kPseudoTypes.end(),
                                   [&](std::string_view t) { return type == t.data(); });
  if (pseudo != kPseudoTypes.end()) return false;
  const QString root = volume.rootPath();
  const auto system = std::find_if(kSystemFolders.begin(), kSystemFolders.end(),
                                   [&](std::string_view f) { return isUnderFolder(root, f); });
  // A bind mount of a single file is a volume too, but no drive to choose.
  return system == kSystemFolders.end() && QFileInfo(root).isDir();
}

bool standsUnder(const QString& folder, const QString& root) {
  // The root needs its own case: with a slash added it would be "//", which "/home" does not begin
  // with.
  if (root == QStringLiteral("/")) return folder.startsWith(u'/');
  return folder == root || folder.startsWith(root + u'/');
}

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  addItems(choosableRoots());
  connect(this, &QComboBox::activated, this,
          [this](int index) { emit driveChosen(itemText(index)); });
}

QStringList DriveList::choosableRoots() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (isChoosable(volume) && volume.rootPath() != QStringLiteral("/")) {
      roots.append(volume.rootPath());
    }
  }
  roots.sort();
  roots.removeDuplicates();
  // "/" is skipped in the loop and put in after the sort, so it stays at index 0, where
  // showVolumeOf starts and falls back to.
  roots.prepend(QStringLiteral("/"));
  return roots;
}

void DriveList::showVolumeOf(const QString& folder) {
  int best = 0;
  for (int i = 0; i < count(); ++i) {
    // The longest root wins: for "/mnt/usb/a", "/mnt/usb" replaces "/", although both hold the
    // folder.
    if (standsUnder(folder, itemText(i)) && itemText(i).size() > itemText(best).size()) best = i;
  }
  // Holds back the box's signals until the function returns, currentIndexChanged included.
  const QSignalBlocker quiet(this);
  setCurrentIndex(best);
}

bool isDriveReady(const QString& root) {
  const QStorageInfo volume(root);
  return volume.isValid() && volume.isReady();
}

}  // namespace shukei
