#pragma once
// The listing of a working folder, as the file list shows it, and how a file in it is named.

#include <string>
#include <string_view>
#include <vector>

namespace shukei {

// The regular files of the folder (a link to a file counts), hidden files (names that begin
// with ".") left out, sorted by name with ASCII letter case ignored and ties broken by the
// exact name. Throws FileError when the folder cannot be listed.
std::vector<std::string> listFolder(const std::string& folder);

// The folders in a folder (a link to a folder counts), hidden ones left out, in the same
// order. Throws FileError when the folder cannot be listed.
std::vector<std::string> listSubfolders(const std::string& folder);

// folder + separator + name; a folder that already ends with the separator (a root) gets none.
std::string joinPath(std::string_view folder, std::string_view name);

// Whether name names an entry of a folder itself: not empty, not "." or "..", no separator.
bool isPlainName(std::string_view name);

// Whether a sorts before b in the listing's order.
bool listingOrder(std::string_view a, std::string_view b);

}  // namespace shukei
