#pragma once
// The names of the class sheets: a class's name as a sheet may hold it.

#include <string>
#include <vector>

namespace shukei {

inline constexpr std::size_t kMostSheetNameCharacters = 31;

// A sheet name for each class name, in order: the characters a sheet name may not hold
// ([ ] : * ? / \, control characters, U+FFFE and U+FFFF) replaced by "_", at most 31 characters,
// unique among themselves and beside the names taken (letters compared without case, as a
// spreadsheet does), "(2)", "(3)"… added where two would be the same; an empty name
// becomes "クラス".
std::vector<std::string> classSheetNames(const std::vector<std::string>& classNames,
                                         const std::vector<std::string>& taken);

}  // namespace shukei
