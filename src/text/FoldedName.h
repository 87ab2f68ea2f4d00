#pragma once
// A name as Unicode compares names that people take for the same: NFKC with case folding
// (utf8proc's NFKC_Casefold), so that "１年１組" is "1年1組" and "Äb" is "äb".

#include <string>
#include <string_view>

namespace shukei {

// The folded form of a UTF-8 name; a text that is no valid UTF-8 is folded in ASCII case only.
std::string foldedName(std::string_view name);

// A file name as a file system that folds names would take it: trailing dots and spaces
// dropped (FAT, a Windows share) and its case folded. Protected names are compared so.
std::string foldedFileName(std::string_view name);

}  // namespace shukei
