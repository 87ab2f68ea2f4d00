#pragma once
// The command line: `shukei tally|templates|export [DIR] ...`, run in-process so that tests
// can give it their own streams.

#include <iosfwd>

namespace shukei {

// Runs the command line; prints the message list to out, oldest entry first, each entry as
// soon as no later one can replace it, and usage errors and file-system failures also to
// err. showProgress: err is a terminal; outIsTerminal: out is one, so control characters in
// messages are shown as visible signs there. Gives the exit status: 0 all good, 1 a faulty
// answer file, 2 a usage error or a failure (out that could not be written included).
int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool showProgress, bool outIsTerminal = false);

}  // namespace shukei
