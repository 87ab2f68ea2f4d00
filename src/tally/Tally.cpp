#include "tally/Tally.h"

namespace shukei {

Outcome runTally(CommandFrame&) { return Outcome::Failed; }  // not built yet

}  // namespace shukei
