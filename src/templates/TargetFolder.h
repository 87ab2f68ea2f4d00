#pragma once
// The folder a template is created in, held open by descriptor, so that the folder that was
// found to lie inside the working folder is the one the file is created in, whatever links
// change meanwhile.

#include <string>

#include "files/FileSystem.h"

namespace shukei {

enum class FolderPlace { Inside, Outside, Failed };

struct TargetFolder {
  FolderPlace place = FolderPlace::Failed;
  UniqueFd handle;      // valid when Inside
  int errorNumber = 0;  // the reason of Failed
};

// Opens the folder `relative` (empty, or names separated by "/"; links are followed) below
// working, and tells whether it resolves to working or to a folder below it. A folder that
// is missing or no folder is Failed, with the reason; one whose way up to working cannot be
// followed is Outside, unless descriptors or memory ran out on the way (Failed).
TargetFolder openTargetFolder(const std::string& working, const std::string& relative);

}  // namespace shukei
