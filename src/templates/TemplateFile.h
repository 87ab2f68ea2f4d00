#pragma once
// One template: where its file-name field points, whether the file is there, and the six
// lines written into a new file.

#include <string>
#include <string_view>

#include "templates/ClassList.h"

namespace shukei {

// The pattern with every character that is not a separator turned into "0"; a multi-byte
// character becomes one "0", so the row has as many characters as the pattern.
std::string zeroRow(std::string_view pattern);

enum class TargetState { Missing, Exists, Outside, Uncheckable };

struct Target {
  TargetState state = TargetState::Uncheckable;
  std::string path;     // empty for Outside
  int errorNumber = 0;  // the reason of Uncheckable
};

// Where a file-name field points inside folder ("\" and "/" both separate folders), and
// whether the file exists. A name that is absolute, names a drive or has a ".." part is
// Outside and not looked at. Opens the file at most for reading, and reads nothing.
Target checkTarget(std::string_view folder, std::string_view fileName);

enum class Written { Created, Exists, Incomplete };

// Creates the template at path, which must not exist, its class, title and teacher the next
// three fields of the class list, copied as they are read. Gives Exists, touching nothing
// and reading no field, when the file appeared since it was checked; Incomplete, leaving no
// file, when the list ends before the three fields. Throws FileError on any other failure; a
// file that could not be written completely is removed.
Written writeTemplate(const std::string& path, ClassList& list, std::string_view pattern,
                      std::string_view zero);

}  // namespace shukei
