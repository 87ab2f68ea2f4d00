#include "xlsx/SheetNames.h"

#include <algorithm>
#include <string_view>

#include "text/FoldedName.h"
#include "xlsx/CellText.h"

namespace shukei {
namespace {

constexpr std::string_view kForbidden = "[]:*?/\\";

bool isLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The characters of text as a spreadsheet counts them: one beyond the first plane is two.
std::size_t width(std::string_view character) { return character.size() == 4 ? 2 : 1; }

// text cut to at most most characters, never inside one.
std::string cut(const std::string& text, std::size_t most) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at + 1;
    while (end < text.size() && !isLeadByte(text[end])) ++end;
    const std::size_t w = width(std::string_view(text).substr(at, end - at));
    if (used + w > most) break;
    used += w;
    at = end;
  }
  return text.substr(0, at);
}

// base cut to at most most characters; a cut may leave an apostrophe at the end, where a
// name may not hold one.
std::string cutName(const std::string& base, std::size_t most) {
  std::string name = cut(base, most);
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  return name;
}

// Whether a character is one a sheet name may not hold: XML 1.0 has none of U+FFFE and
// U+FFFF, and the format no escape for a name (chartText gives U+FFFD for them).
bool outsideXml(std::string_view character) { return chartText(character) != character; }

std::string cleaned(const std::string& name, std::string_view emptyName) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    std::size_t end = at + 1;
    while (end < name.size() && !isLeadByte(name[end])) ++end;
    const std::string_view character = std::string_view(name).substr(at, end - at);
    at = end;
    const char c = character.front();
    // Control characters (C1 too, U+0085 included) and what XML cannot hold become "_".
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                         (character.size() == 2 && static_cast<unsigned char>(c) == 0xC2 &&
                          static_cast<unsigned char>(character[1]) < 0xA0);
    const bool forbidden = character.size() == 1 && kForbidden.find(c) != std::string_view::npos;
    out +=
        control || forbidden || outsideXml(character) ? std::string("_") : std::string(character);
  }
  // A name may neither begin nor end with an apostrophe.
  if (!out.empty() && out.front() == '\'') out.front() = '_';
  if (!out.empty() && out.back() == '\'') out.back() = '_';
  return out.empty() ? std::string(emptyName) : out;
}

}  // namespace

std::string sheetNameKey(std::string_view name) { return foldedName(name); }

std::vector<std::string> uniqueSheetNames(const std::vector<std::string>& texts,
                                          const std::vector<std::string>& taken,
                                          std::string_view emptyName) {
  std::vector<std::string> used;
  used.reserve(taken.size());
  for (const std::string& name : taken) used.push_back(sheetNameKey(name));
  std::vector<std::string> names;
  for (const std::string& text : texts) {
    const std::string base = cleaned(text, emptyName);
    std::string name = cutName(base, kMostSheetNameCharacters);
    for (int n = 2; std::find(used.begin(), used.end(), sheetNameKey(name)) != used.end(); ++n) {
      const std::string suffix = "(" + std::to_string(n) + ")";
      name = cutName(base, kMostSheetNameCharacters - suffix.size()) + suffix;
    }
    used.push_back(sheetNameKey(name));
    names.push_back(name);
  }
  return names;
}

}  // namespace shukei
