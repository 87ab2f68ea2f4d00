#pragma once
// One template: where its file-name field points, whether the file is there, and the six
// lines written into a new file.

#include <string>
#include <string_view>

#include "templates/ClassList.h"
#include "templates/TargetFolder.h"

namespace shukei {

// The pattern with every character that is not a separator turned into "0"; a multi-byte
// character becomes one "0", so the row has as many characters as the pattern.
std::string zeroRow(std::string_view pattern);

enum class TargetState { Missing, Exists, Outside, Uncheckable, ControlCharacter };

struct Target {
  TargetState state = TargetState::Uncheckable;
  std::string path;     // empty for Outside and ControlCharacter
  int errorNumber = 0;  // the reason of Uncheckable (an errno value or kNotRegularFile)
  UniqueFd folder;      // where the file goes, when Missing
  std::string name;     // its name in that folder
};

// Where a file-name field points inside folder ("\" and "/" both separate folders), and
// whether the file exists. A name with a control character, or one that is absolute, names a
// drive or has a ".." part, is not looked at; a name whose folder, links resolved, is not
// inside folder is Outside. A FIFO, a device or a folder in the name's place is
// Uncheckable. Opens the file at most for reading, never waiting, and reads nothing.
Target checkTarget(std::string_view folder, std::string_view fileName);

enum class Written { Created, Exists, Incomplete };

// Creates the template where a Missing target points, its class, title and teacher the next
// three fields of the class list, copied as they are read. Gives Exists, touching nothing
// and reading no field, when the file (or a link) appeared since it was checked; Incomplete,
// leaving no file, when the list ends before the three fields. Throws FileError on any other
// failure; a file that could not be written completely is removed.
Written writeTemplate(const Target& target, ClassList& list, std::string_view pattern,
                      std::string_view zero);

}  // namespace shukei
