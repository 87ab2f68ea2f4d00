#pragma once
// One large answer file read for the summary on several threads at once, as the tally reads
// one: its answer lines split at line ends into parts (text/FileParts.h), each read by a
// worker, their counts added in order. The file's figures, fault and diagnostic are those of
// reading it whole on one thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "frame/CommandFrame.h"
#include "report/SurveyModel.h"

namespace shukei {

// Where a file is split, as the tally splits one (tally/TallySplit.h); tests choose small ones.
struct SurveySplitSizes {
  std::size_t least = std::size_t{4} * 1024 * 1024;
  std::size_t first = std::size_t{256} * 1024;
  std::size_t part = std::size_t{4} * 1024 * 1024;
};

// The answer file at path read as readSurveyFile reads it (named name, a fault's diagnostic
// line to diagnostics), on `workers` threads besides the caller's. Nothing, with nothing
// added to diagnostics, when the file cannot be split sure of the same result (too small, no
// workers, a double quote that may carry a field over a part's end, header lines longer than
// the first part, a file that cannot be opened): the caller then reads it whole. Throws
// FileError when the file cannot be read.
std::optional<SurveyFile> readSurveySplit(const std::string& path, std::string name,
                                          MessageList& diagnostics, unsigned workers,
                                          const SurveySplitSizes& sizes = {});

}  // namespace shukei
