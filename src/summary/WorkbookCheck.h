#pragma once
// A written workbook read back: every member of the zip inflates to what its checksum says,
// and every XML member is whole. The workbook library writes its parts through scratch files
// without looking at the result of a write, so a full disk or a file size limit met there
// gives a workbook that no spreadsheet opens, and nothing else tells.

#include <optional>
#include <string>

namespace shukei {

enum class XmlReading {
  Ends,   // an XML member must end with the end tag of its first element: a part cut short
          // never does, and the reading costs little more than inflating it
  Whole,  // an XML member must be well-formed (parsed by expat): what a reader needs
};

// The name of the first member that is broken (or "" when the zip itself cannot be read);
// nothing when the whole workbook is sound.
std::optional<std::string> brokenWorkbookMember(const std::string& path, XmlReading reading);

}  // namespace shukei
