#pragma once
// Reading one answer file for the tally: the rules checked field by field, the answers
// counted per digit position, and the file's progress shown in the message list.

#include "frame/CommandFrame.h"
#include "tally/TallyState.h"
#include "text/FieldReader.h"

namespace shukei {

// Reads the file up to its end marker or its first broken rule. Sets the header texts of
// file as they pass, and the pattern of run when the MAX pattern passes; on a broken rule
// adds its message and its diagnostic (naming path, the file as opened) and sets
// file.failed. The counts are cleared first. Throws FileError when the file cannot be
// read.
void readTallyFile(FieldReader& reader, std::string_view path, RunState& run, FileState& file,
                   MessageList& messages);

}  // namespace shukei
