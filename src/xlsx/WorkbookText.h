#pragma once
// The one way a text of the survey (a name, a header value, a fault, a question) reaches the
// summary's outputs. Every output shows it the same: control characters as their code point
// ("U+0000", as the diagnostics show them) and bytes that are no UTF-8 as U+FFFD. The
// workbook's XML 1.0 cannot hold everything else either: U+FFFE and U+FFFF have to be escaped
// there. Every text the workbook gets, in a sheet, a chart or a title, passes cellText or
// chartText; the CSV and the page pass shownText.

#include <cstddef>
#include <string>
#include <string_view>

namespace shukei {

// The most characters a cell holds.
inline constexpr std::size_t kCellCharacters = 32767;

// The text as every output shows it: escapeControls, and U+FFFD for each byte that is no
// part of a UTF-8 character.
std::string shownText(std::string_view text);

// shownText for a cell: a character XML 1.0 cannot hold as the "_xHHHH_" escape the format
// defines (readers give the character back), a "_x" that would read as the start of one
// escaped itself ("_x005F_x…"), and at most kCellCharacters characters as the library
// counts them: a longer text is cut, ending with "…".
std::string cellText(std::string_view text);

// shownText for a chart's title, where the format defines no escape: a character XML 1.0
// cannot hold as U+FFFD; cut as cellText cuts.
std::string chartText(std::string_view text);

}  // namespace shukei
