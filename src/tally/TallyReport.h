#pragma once
// The tally report: the report header, the 14-line block of a good answer file, and the
// error row of a faulty one. Every data line shows digit positions 1 to 16, whatever the
// file's position count.

#include <string>

#include "frame/CommandFrame.h"
#include "tally/TallyState.h"
#include "text/TextWriter.h"

namespace shukei {

inline constexpr int kReportPositions = 16;

// The report step after an answer file has been read: the header line (with the pattern's
// position count of columns in each of its three groups) before the first good file, then
// the file's 14 lines or the one line of a file that broke a rule, and the closing entry
// of the message list.
// Gives whether the run goes on with the next entry.
bool reportStep(TextWriter& report, RunState& run, const FileState& file, CommandFrame& frame);

// The 14 lines of a good file's block as reportStep writes them, in code page 932: formatted
// away from the run's thread, from the file's own place and pattern in run.
std::string formatFileBlock(const RunState& run, const FileState& file);
// The report step of a good file whose block was formatted by formatFileBlock (with the
// pattern that run holds now): the same bytes and messages as reportStep.
void reportFormattedStep(TextWriter& report, RunState& run, std::string_view block,
                         CommandFrame& frame);

}  // namespace shukei
