#pragma once
// Reading one answer file for the tally: the rules checked field by field, the answers
// counted per digit position, and the file's progress shown in the message list.

#include <cstdint>
#include <string_view>

#include "answers/AnswerFile.h"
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

// How the first part of a large file went: where its walk ended, and the answer lines it
// checked.
struct TallyStart {
  PartWalk walk;
  std::int64_t answerLines = 0;
};

// As readTallyFile, for the first part of a large file that ends at a line end: the part's
// end is not the file's (a file that ended in it is set and shown as by readTallyFile).
TallyStart readTallyStart(FieldReader& reader, std::string_view path, RunState& run,
                          FileState& file, MessageList& messages);

// What the tally does at a broken rule of the file at path: its message and diagnostic, and
// the file marked failed.
void reportTallyFault(std::string_view path, const Fault& fault, FileState& file,
                      MessageList& messages);

}  // namespace shukei
