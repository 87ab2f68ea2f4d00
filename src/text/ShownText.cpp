#include "text/ShownText.h"

#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kReplacement = "\uFFFD";

// Whether text is shown as it is: UTF-8 throughout and without a control character. Most
// texts of a survey are; they are then only copied.
bool shownAsItIs(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t length = utf8CharacterLength(text.substr(i));
    if (length == 0) return false;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::size_t utf8CharacterLength(std::string_view bytes) {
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
    if (startsCharacter(bytes[i])) return 0;
  }
  return length;
}

std::string shownText(std::string_view text) {
  if (shownAsItIs(text)) return std::string(text);
  const std::string escaped = escapeControls(text);
  std::string shown;
  shown.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size();) {
    const std::size_t length = utf8CharacterLength(std::string_view(escaped).substr(i));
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

}  // namespace shukei
