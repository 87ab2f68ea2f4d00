#include "answers/Diagnostic.h"

#include <optional>

#include "answers/Messages.h"
#include "answers/Rules.h"
#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kFullWidthDigitLead = "\xEF\xBC";  // U+FF10 to U+FF19
constexpr char kFullWidthZero = '\x90';
constexpr char kFullWidthNine = '\x99';

bool isAsciiDigit(std::string_view character) {
  return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

bool isFullWidthDigit(std::string_view character) {
  return character.size() == 3 && character.starts_with(kFullWidthDigitLead) &&
         character[2] >= kFullWidthZero && character[2] <= kFullWidthNine;
}

// Which words tell what is wrong at the fault.
FaultDetail detailOf(const Fault& fault) {
  const std::string_view c = fault.character;
  switch (fault.rule) {
    case Rule::NoEndMarker:
      return FaultDetail::NoEndMarker;
    case Rule::NoData:
      return FaultDetail::NoData;
    case Rule::NoClass:
    case Rule::NoTitle:
    case Rule::NoTeacher:
    case Rule::NoPattern:
      return c.empty() ? FaultDetail::PrefixCut : FaultDetail::PrefixOther;
    case Rule::BadPattern:
      return isAsciiDigit(c)       ? FaultDetail::PatternDigit
             : isFullWidthDigit(c) ? FaultDetail::PatternFullWidth
                                   : FaultDetail::PatternOther;
    case Rule::TooLong:
      return FaultDetail::TooLong;
    case Rule::Unexpected:
      return isAsciiDigit(c)       ? FaultDetail::AboveMaximum
             : isFullWidthDigit(c) ? FaultDetail::FullWidth
                                   : FaultDetail::NotADigit;
    case Rule::TooShort:
      return FaultDetail::TooShort;
  }
  return FaultDetail::NoEndMarker;
}

// What a placeholder of the words stands for; nothing for a name that is none.
std::optional<std::string> placeholder(char name, const Fault& fault, FaultDetail detail) {
  switch (name) {
    case 'c':
      return fault.character;
    case 'p':
      return std::to_string(fault.position);
    case 'm':
      return std::to_string(fault.maximum);
    case 'n':  // a line too long went one position beyond the pattern's
      return std::to_string(fault.position - 1);
    case 'e':
      if (detail != FaultDetail::PrefixCut && detail != FaultDetail::PrefixOther) return {};
      return std::string(headerPrefix(static_cast<int>(fault.line)));
    case 'l':
      return std::to_string(fault.line);
    default:
      return std::nullopt;
  }
}

// The words of the fault's detail with every placeholder "{x}" filled in.
std::string detailText(const Fault& fault) {
  const FaultDetail detail = detailOf(fault);
  const std::string_view words = kFaultDetails[static_cast<int>(detail)];
  std::string text;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const bool braced = words[at] == '{' && at + 2 < words.size() && words[at + 2] == '}';
    const std::optional<std::string> value =
        braced ? placeholder(words[at + 1], fault, detail) : std::nullopt;
    if (!value) {
      text += words[at];
      continue;
    }
    text += *value;
    at += 2;
  }
  return text;
}

}  // namespace

std::string diagnosticLine(std::string_view path, const Fault& fault) {
  std::string line(path);
  line += ':' + std::to_string(fault.line) + ':' + std::to_string(fault.column) + ": ";
  line += ruleMessage(fault.rule, fault.line);
  line += "（";
  line += detailText(fault);
  line += "）";
  // A line end in a file name (or in a quoted field's character) would start a line of its
  // own, which an editor reads as a diagnostic of another file.
  return escapeControls(line);
}

}  // namespace shukei
