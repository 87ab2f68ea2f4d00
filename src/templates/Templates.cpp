#include "templates/Templates.h"

namespace shukei {

Outcome runTemplates(CommandFrame&) { return Outcome::Failed; }  // not built yet

}  // namespace shukei
