#include "xlsx/ScratchInMemory.h"

namespace shukei {

// The libraries are linked statically here: the library's scratch files stay files.
ScratchInMemory::ScratchInMemory() : m_saved(false) {}

ScratchInMemory::~ScratchInMemory() { static_cast<void>(m_saved); }

bool scratchInMemory() { return false; }

}  // namespace shukei
