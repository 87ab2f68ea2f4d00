#pragma once
// Which names the tally report may not take: writing it there would replace a file the user
// keeps (an answer file, the class list, the raw export, the summary's question file and
// outputs), or it names no file inside the working folder.

#include <optional>
#include <string>

namespace shukei {

// The "★★★" message that refuses reportName, or nothing when it may be written. The class
// list is the one named classListName (Text2).
std::optional<std::string> refuseReportName(const std::string& reportName,
                                            const std::string& classListName);

}  // namespace shukei
