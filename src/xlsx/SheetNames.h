#pragma once
// Sheet names as the format allows them: a text as a sheet's name may hold it.

#include <string>
#include <string_view>
#include <vector>

namespace shukei {

inline constexpr std::size_t kMostSheetNameCharacters = 31;

// What two sheet names are compared by: a spreadsheet takes names for the same under Unicode
// case folding and width (NFKC), "Äb" and "äb", "ＡＢ" and "ab", "ΣΑ" and "σα".
std::string sheetNameKey(std::string_view name);

// A sheet name for each text, in order: the characters a sheet name may not hold
// ([ ] : * ? / \, control characters, U+FFFE and U+FFFF) replaced by "_", at most 31 characters,
// unique among themselves and beside the names taken (compared as sheetNameKey gives them),
// "(2)", "(3)"… added where two would be the same; an empty text becomes emptyName (which
// must be a name a sheet may hold).
std::vector<std::string> uniqueSheetNames(const std::vector<std::string>& texts,
                                          const std::vector<std::string>& taken,
                                          std::string_view emptyName);

}  // namespace shukei
