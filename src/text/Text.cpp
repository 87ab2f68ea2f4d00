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

}  // namespace shukei
