#pragma once

#include "frame/CommandFrame.h"
#include "frame/Outcome.h"

namespace shukei {

// The templates command (Command2): creates, from the class list named by Text2, every
// answer file that does not exist yet, with the MAX pattern of Text3.
Outcome runTemplates(CommandFrame& frame);

}  // namespace shukei
