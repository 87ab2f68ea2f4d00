#pragma once
// Putting a file written under a hidden name in place under its own name, never over a file
// that exists by then. How that is done without a moment in which another process could
// slip a file in between differs per platform (text/posix/, text/web/).

namespace shukei {

// Gives the file `hidden` of the folder (a descriptor, or AT_FDCWD) the name `name` unless
// a file of that name exists; 0, or the errno of the failure (EEXIST when one exists).
int placeWithoutReplacing(int folder, const char* hidden, const char* name);

}  // namespace shukei
