#pragma once
// A faulty answer file as a diagnostic line in the form editors and build tools read,
// "PATH:LINE:COLUMN: message", so that they can jump to the fault.

#include <string>
#include <string_view>

#include "answers/AnswerFile.h"

namespace shukei {

// "path:line:column: " then the rule's message as the message list shows it and, in
// full-width parentheses, what exactly is wrong there; no line end, every control character
// of the path and the message shown as its code point ("U+000A"), so that it is one line.
// path: the answer file as it was opened.
std::string diagnosticLine(std::string_view path, const Fault& fault);

}  // namespace shukei
