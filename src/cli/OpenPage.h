#pragma once
// Opening a file with the desktop's default application from the command line.

#include <string>

namespace shukei {

// Starts `xdg-open path` (found on PATH, no shell in between, path as one argument); gives
// false when it could not be started or soon ended saying that nothing could open the page.
bool openWithDesktop(const std::string& path);

}  // namespace shukei
