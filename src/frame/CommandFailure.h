#pragma once
// Failures that are no fault of an answer file and no FileError of a single file: memory
// that runs out, anything else thrown. A command
// catches them at its top, so that no run ends in an abort: the message list says what
// happened, and what the command wrote is undone as for a failed write.

#include <exception>
#include <stdexcept>
#include <string>

#include "frame/CommandFrame.h"
#include "frame/Outcome.h"

namespace shukei {

// The message-list entry for a failure: "★★★", that the command stopped, and why, in the
// system's own words (a FileError gives its usual entry).
std::string failureMessage(const std::exception_ptr& failure);

// Adds the entry for the exception being handled to the message list, if the list can still
// take it, and gives Outcome::Failed. For the catch (...) at the top of a command.
Outcome reportFailure(CommandFrame& frame) noexcept;

}  // namespace shukei
