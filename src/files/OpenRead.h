#pragma once
// Opening a file and learning its type and size, the two system calls under openForReading
// (FileSystem.h). Per platform: the page's memory file system resolves a path in JavaScript
// at every call, and a status after the opening would resolve it again, so there both come
// from one call into it, from the node it opened.

#include <sys/stat.h>

#include <cstdint>

namespace shukei {

// Opens name in folder (a descriptor or kCurrentFolder) with flags, and puts the opened file's
// mode and size as fstat gives them. Gives the descriptor, or -1 with errno set (by the
// opening or by the status; the descriptor is then closed).
int openWithStatus(int folder, const char* name, int flags, mode_t& mode, std::uint64_t& size);

}  // namespace shukei
