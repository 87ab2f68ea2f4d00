#pragma once
// What a workbook's cells and charts may hold: a text as every output shows it (shownText),
// made fit for XML 1.0, which cannot hold U+FFFE and U+FFFF either, and for a cell's length.
// Every text a workbook gets, in a sheet, a chart or a title, passes cellText or chartText.

#include <cstddef>
#include <string>
#include <string_view>

namespace shukei {

// The most characters a cell holds.
inline constexpr std::size_t kCellCharacters = 32767;

// shownText for a cell: a character XML 1.0 cannot hold as the "_xHHHH_" escape the format
// defines (readers give the character back), a "_x" that would read as the start of one
// escaped itself ("_x005F_x…"), and at most kCellCharacters characters as the library
// counts them: a longer text is cut, ending with "…".
std::string cellText(std::string_view text);

// shownText for a chart's title, where the format defines no escape: a character XML 1.0
// cannot hold as U+FFFD; cut as cellText cuts.
std::string chartText(std::string_view text);

}  // namespace shukei
