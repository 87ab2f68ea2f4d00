#include "text/Text.h"

#include "text/Encoding.h"

namespace shukei {

namespace {

// The lead bytes of code page 932's two-byte characters.
constexpr bool isCp932Lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  // A name that is no UTF-8 is code page 932, whose second bytes may be letters: "ア" is
  // 0x83 "A", and must not become 0x83 "a" ("ャ").
  const bool cp932 = !isValidUtf8(text);
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    char& c = lowered[i];
    if (cp932 && isCp932Lead(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      c = lowerAscii(c);
    }
  }
  return lowered;
}

std::size_t countCharacters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += startsCharacter(c) ? 1 : 0;
  return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t maxCharacters) {
  if (maxCharacters >= text.size()) return text;  // a character is at least one byte
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (startsCharacter(text[i]) && seen++ == maxCharacters) return text.substr(0, i);
  }
  return text;
}

std::size_t countDigitPositions(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (startsCharacter(c) && !isSeparator(c)) ? 1 : 0;
  return count;
}

std::string escapeControls(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  std::size_t copied = 0;  // text before this is in shown
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    const bool c1 = code == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (code >= 0x20 && code != 0x7F && !c1) continue;
    // The text between controls goes over in one piece.
    shown.append(text, copied, i - copied);
    if (c1) code = static_cast<unsigned char>(text[++i]);
    shown += "U+00";
    shown += kHex[code >> 4];
    shown += kHex[code & 0xF];
    copied = i + 1;
  }
  shown.append(text, copied);
  return shown;
}

}  // namespace shukei
