#include "xlsx/MemberDeflation.h"

namespace shukei {

// The libraries are linked statically here: the library's call cannot be wrapped, and every
// member keeps the level it asks for.
DeflationScope::DeflationScope(Deflation /*deflation*/) : m_saved(0) {}

DeflationScope::~DeflationScope() { static_cast<void>(m_saved); }  // nothing was changed

StoredMembers::StoredMembers() : m_saved(false) {}

StoredMembers::~StoredMembers() { static_cast<void>(m_saved); }

bool fastDeflationWraps() { return false; }

}  // namespace shukei
