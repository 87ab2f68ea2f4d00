#pragma once
// Collecting the survey: every answer file of the frame's listing read under the rules the
// tally checks, in listing order, a faulty file kept with its fault.

#include <string>
#include <string_view>
#include <vector>

#include "frame/CommandFrame.h"
#include "report/SurveyModel.h"
#include "text/FieldReader.h"

namespace shukei {

// Reads one answer file to its end marker or its first broken rule; a fault's diagnostic
// line (for path) goes to diagnostics when given. Throws FileError when the file cannot be
// read.
SurveyFile readSurveyFile(FieldReader& reader, std::string name, std::string_view path = {},
                          MessageList* diagnostics = nullptr);

// Whether a lower-cased entry name is a ".txt" file that no command reads by its name (its
// first letter is none of an answer file's), and not hidden; the tool's own files (the
// frame's class list and report, the export, the question file and ownFiles, lower-cased)
// are not.
bool isIgnoredName(std::string_view lowered, const std::vector<std::string>& ownFiles = {});

// Walks the listing (moving its selection) and reads every answer file; a file that cannot
// be read counts as faulty, with the failure as its fault; the ignored ".txt" files are
// noted, ownFiles (names in the folder, such as the question file given) not among them.
// Adds no message, only the diagnostic line of each faulty file.
Survey collectSurvey(CommandFrame& frame, const std::vector<std::string>& ownFiles = {});

}  // namespace shukei
