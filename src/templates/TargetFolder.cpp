#include "templates/TargetFolder.h"

#include <cerrno>

namespace shukei {
namespace {

// A way up that could not be followed: Outside, unless descriptors or memory ran out on the
// way, which says nothing of where the folder lies (Failed, with the reason).
FolderPlace unfollowed(int error, int& reason) {
  reason = error;
  return error == EMFILE || error == ENFILE || error == ENOMEM ? FolderPlace::Failed
                                                               : FolderPlace::Outside;
}

// Whether folder is working or below it: climbs ".." from folder, which the file system
// resolves for itself, until it meets working or the root.
FolderPlace placeOf(int folder, const FileIdentity& working, int& reason) {
  UniqueFd current;
  FileIdentity here{};
  int error = duplicate(folder, current);
  if (error == 0) error = identify(current.fd(), here);
  if (error != 0) return unfollowed(error, reason);
  for (;;) {
    if (here == working) return FolderPlace::Inside;
    UniqueFd up;
    FileIdentity above{};
    error = openFolder(current.fd(), "..", up);
    if (error == 0) error = identify(up.fd(), above);
    if (error != 0) return unfollowed(error, reason);
    if (above == here) return FolderPlace::Outside;
    current = std::move(up);
    here = above;
  }
}

}  // namespace

TargetFolder openTargetFolder(const std::string& working, const std::string& relative) {
  TargetFolder target;
  UniqueFd top;
  FileIdentity workingId{};
  int error = openFolder(kCurrentFolder, working, top);
  if (error == 0) error = identify(top.fd(), workingId);
  if (error != 0) {
    target.errorNumber = error;
    return target;
  }
  UniqueFd folder;
  if (relative.empty()) {
    folder = std::move(top);
  } else if ((error = openFolder(top.fd(), relative, folder)) != 0) {
    target.errorNumber = error;
    return target;
  }
  int reason = 0;
  const FolderPlace place = placeOf(folder.fd(), workingId, reason);
  if (place != FolderPlace::Inside) {
    target.place = place;
    target.errorNumber = place == FolderPlace::Failed ? reason : 0;
    return target;
  }
  target.place = FolderPlace::Inside;
  target.handle = std::move(folder);
  return target;
}

}  // namespace shukei
