#pragma once

#include "frame/CommandFrame.h"
#include "frame/Outcome.h"

namespace shukei {

// The raw export (Command3): writes every answer line of every answer file of the listing
// into "xdata.txt" in the working folder; a faulty file is reported and the export goes on,
// and so does an answer file that cannot be opened or read, which makes the outcome Failed.
Outcome runExport(CommandFrame& frame);

}  // namespace shukei
