#pragma once
// A written workbook read back: every member of the zip inflates to what its checksum says,
// and every XML member is well-formed. The workbook library writes its sheets through scratch
// files without looking at the result of a write, so a full disk or a file size limit met
// there gives a workbook that no spreadsheet opens, and nothing else tells.

#include <optional>
#include <string>

namespace shukei {

// The name of the first member that is broken (or "" when the zip itself cannot be read);
// nothing when the whole workbook is sound.
std::optional<std::string> brokenWorkbookMember(const std::string& path);

}  // namespace shukei
