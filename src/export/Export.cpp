#include "export/Export.h"

namespace shukei {

Outcome runExport(CommandFrame&) { return Outcome::Failed; }  // not built yet

}  // namespace shukei
