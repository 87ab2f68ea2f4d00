#pragma once

namespace shukei {

// How a command ended, so that the command line can choose its exit status.
enum class Outcome {
  Done,    // every file as it should be
  Faulty,  // an answer file broke a rule (the tally stopped there; the export went on)
  Failed,  // a failure of the file system, or an input refused before anything was touched
  Busy,    // the button read "running": nothing was done
};

}  // namespace shukei
