/*
 * Measures and cuts UTF-8 text by character in one pass over its bytes, counting only the bytes
 * that startsCharacter accepts.
 */
#include "answers/Text.h"

namespace shukei {

std::size_t countCharacters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += startsCharacter(c) ? 1 : 0;
  return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t maxCharacters) {
  if (maxCharacters >= text.size()) return text;  // a character is at least one byte
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cut falls on a character's first byte, so none is split: "aあb" with a maximum of 2 is
    // cut at byte 4.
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
