#pragma once
// Small helpers over UTF-8 text, the form in which the system holds all text between
// reading and writing. Lengths and positions count characters, not bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace shukei {

// A–Z to a–z; every other byte unchanged. Names are compared and answer files told apart
// with letter case ignored for ASCII letters only.
constexpr char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same for a text. In a text that is no UTF-8 (a file name in code
// page 932) the second byte of a two-byte character is no letter and stays.
std::string lowerAscii(std::string_view text);

// The separator characters of a pattern or an answer line: space, hyphen, full stop.
constexpr bool isSeparator(char c) { return c == ' ' || c == '-' || c == '.'; }

// Whether a byte begins a character (is no continuation byte of UTF-8).
constexpr bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The number of characters of a UTF-8 text.
std::size_t countCharacters(std::string_view text);

// The first maxCharacters characters of a UTF-8 text (all of it when shorter).
std::string_view firstCharacters(std::string_view text, std::size_t maxCharacters);

// The number of characters that are not separator characters (the digit-position counter).
std::size_t countDigitPositions(std::string_view text);

// The text with every control character (C0 with the line ends and the tab, DEL, and C1 such
// as U+0085) shown as its code point, "U+000A": how the diagnostics and every output of the
// summary show one, so that a fault stays one line and the same text reads the same in each.
std::string escapeControls(std::string_view text);

}  // namespace shukei
