#pragma once

#include "frame/CommandFrame.h"
#include "frame/Outcome.h"

namespace shukei {

// The tally (Command1): reads every answer file of the frame's listing, stops at the first
// faulty one, and writes the tally report named by Text1 into the working folder.
Outcome runTally(CommandFrame& frame);

}  // namespace shukei
