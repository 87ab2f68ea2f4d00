#include "xlsx/CellText.h"

#include "text/ShownText.h"

namespace shukei {
namespace {

constexpr std::string_view kReplacement = "\uFFFD";
constexpr std::string_view kCut = "…";
constexpr std::string_view kHex = "0123456789ABCDEF";

// U+FFFE and U+FFFF: characters, but none that XML 1.0 allows.
bool outsideXml(std::string_view character) {
  return character == "\uFFFE" || character == "\uFFFF";
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether text holds "_xHHHH_" at at, which a reader would take for an escape.
bool looksEscaped(std::string_view text, std::size_t at) {
  if (text.size() - at < 7 || text[at] != '_' || (text[at + 1] != 'x' && text[at + 1] != 'X')) {
    return false;
  }
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    if (!isHex(text[i])) return false;
  }
  return text[at + 6] == '_';
}

std::string escapeOf(unsigned code) {
  std::string escape = "_x";
  for (int shift = 12; shift >= 0; shift -= 4) escape += kHex[(code >> shift) & 0xF];
  return escape + "_";
}

unsigned codeOf(std::string_view character) {
  // Only three-byte characters are escaped here.
  return ((static_cast<unsigned char>(character[0]) & 0x0Fu) << 12) |
         ((static_cast<unsigned char>(character[1]) & 0x3Fu) << 6) |
         (static_cast<unsigned char>(character[2]) & 0x3Fu);
}

// Whether a cell or a chart holds text as it is: UTF-8 throughout, without a control
// character, U+FFFE, U+FFFF or "_" (the start of what may read as an escape), and fewer bytes
// than a cell holds characters. Most texts are; they are then only copied.
bool shownAsItIs(std::string_view text) {
  if (text.size() >= kCellCharacters) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F || lead == '_') return false;
      ++i;
      continue;
    }
    const std::size_t length = utf8CharacterLength(text.substr(i));
    if (length == 0 || outsideXml(text.substr(i, length))) return false;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
    i += length;
  }
  return true;
}

// shownText made fit for XML 1.0, with escapes (cells) or U+FFFD (charts), cut to
// kCellCharacters characters at the end of a character or an escape.
std::string xmlText(std::string_view text, bool escapes) {
  if (shownAsItIs(text)) return std::string(text);
  const std::string shown = shownText(text);
  std::string out;
  out.reserve(shown.size());
  std::size_t characters = 0;
  std::size_t cutAt = 0;  // where a cut text ends: room is left for the "…"
  for (std::size_t i = 0; i < shown.size();) {
    const std::size_t length = utf8CharacterLength(std::string_view(shown).substr(i));
    const std::string_view character = std::string_view(shown).substr(i, length);
    if (outsideXml(character)) {
      out += escapes ? escapeOf(codeOf(character)) : std::string(kReplacement);
      characters += escapes ? 7 : 1;
    } else if (escapes && looksEscaped(shown, i)) {
      out += escapeOf('_');
      characters += 7;
    } else {
      out += character;
      ++characters;
    }
    i += length;
    if (characters < kCellCharacters) cutAt = out.size();
  }
  if (characters <= kCellCharacters) return out;
  out.resize(cutAt);
  return out + std::string(kCut);
}

}  // namespace

std::string cellText(std::string_view text) { return xmlText(text, true); }

std::string chartText(std::string_view text) { return xmlText(text, false); }

}  // namespace shukei
