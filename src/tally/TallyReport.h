#pragma once
// The tally report: the report header, the 14-line block of a good answer file, and the
// error row of a faulty one. Every data line shows digit positions 1 to 16, whatever the
// file's position count.

#include <string>

#include "answers/TextWriter.h"
#include "frame/CommandFrame.h"
#include "tally/TallyState.h"

namespace shukei {

inline constexpr int kReportPositions = 16;

// The text of an average or a deviation x (0 to 9): x + 10 written with 15 significant
// digits and no trailing zeros, from its second character on, at most 4 characters.
std::string statisticText(double x);

// The header line, with positionCount columns in each of its three groups.
void writeReportHeader(TextWriter& report, int positionCount);

// The 14 lines of a good answer file.
void writeFileBlock(TextWriter& report, const RunState& run, const FileState& file);

// The one line of an answer file that broke a rule.
void writeErrorRow(TextWriter& report, const RunState& run, const FileState& file);

// The report step after an answer file has been read: the header before the first good
// file, then its block or its error row, and the closing entry of the message list.
// Gives whether the run goes on with the next entry.
bool reportStep(TextWriter& report, RunState& run, const FileState& file, CommandFrame& frame);

}  // namespace shukei
