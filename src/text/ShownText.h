#pragma once
// The one way a text of a file (a name, a header value, a fault, a question) is shown by an
// output: control characters as their code point ("U+0000", as the diagnostics show them) and
// bytes that are no UTF-8 as U+FFFD, so that the same text reads the same in every output.

#include <cstddef>
#include <string>
#include <string_view>

namespace shukei {

// The text as every output shows it: escapeControls, and U+FFFD for each byte that is no
// part of a UTF-8 character.
std::string shownText(std::string_view text);

// The length of the UTF-8 character at the start of bytes, or 0 when it is none (a stray
// byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8CharacterLength(std::string_view bytes);

}  // namespace shukei
