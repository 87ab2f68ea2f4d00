#include "xlsx/WorkbookText.h"

#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kReplacement = "\uFFFD";
constexpr std::string_view kCut = "…";
constexpr std::string_view kHex = "0123456789ABCDEF";

constexpr bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 character at the start of bytes, or 0 when it is none (a stray
// byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t characterLength(std::string_view bytes) {
  const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80;  // the range of the second byte
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!isContinuation(at(i))) return 0;
  }
  return length;
}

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

// Whether every output shows text as it is: UTF-8 throughout, without a control character,
// U+FFFE, U+FFFF or "_" (the start of what may read as an escape), and fewer bytes than a cell
// holds characters. Most texts of a survey are; they are then only copied.
bool shownAsItIs(std::string_view text) {
  if (text.size() >= kCellCharacters) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F || lead == '_') return false;
      ++i;
      continue;
    }
    const std::size_t length = characterLength(text.substr(i));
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
    const std::size_t length = characterLength(std::string_view(shown).substr(i));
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

std::string shownText(std::string_view text) {
  if (shownAsItIs(text)) return std::string(text);
  const std::string escaped = escapeControls(text);
  std::string shown;
  shown.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size();) {
    const std::size_t length = characterLength(std::string_view(escaped).substr(i));
    if (length == 0) {
      shown += kReplacement;
      ++i;
    } else {
      shown.append(escaped, i, length);
      i += length;
    }
  }
  return shown;
}

std::string cellText(std::string_view text) { return xmlText(text, true); }

std::string chartText(std::string_view text) { return xmlText(text, false); }

}  // namespace shukei
