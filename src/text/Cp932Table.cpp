#include "text/Cp932Table.h"

namespace shukei::cp932 {

#include "text/Cp932Table.inc"

}  // namespace shukei::cp932
