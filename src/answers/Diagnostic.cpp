#include "answers/Diagnostic.h"

#include <charconv>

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

void appendNumber(std::string& out, long number) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, result.ptr);
}

// Appends what a placeholder of the words stands for; false for a name that is none. Each
// is appended where it goes: a faulty file's line is made for every faulty file.
bool appendPlaceholder(std::string& out, char name, const Fault& fault, FaultDetail detail) {
  switch (name) {
    case 'c':
      out += fault.character;
      return true;
    case 'p':
      appendNumber(out, fault.position);
      return true;
    case 'm':
      appendNumber(out, fault.maximum);
      return true;
    case 'n':  // a line too long went one position beyond the pattern's
      appendNumber(out, fault.position - 1);
      return true;
    case 'e':
      if (detail != FaultDetail::PrefixCut && detail != FaultDetail::PrefixOther) return false;
      out += headerPrefix(static_cast<int>(fault.line));
      return true;
    case 'l':
      appendNumber(out, fault.line);
      return true;
    default:
      return false;
  }
}

// Appends the words of the fault's detail with every placeholder "{x}" filled in.
void appendDetail(std::string& out, const Fault& fault) {
  const FaultDetail detail = detailOf(fault);
  const std::string_view words = kFaultDetails[static_cast<int>(detail)];
  std::size_t copied = 0;  // words before this are in out
  for (std::size_t at = words.find('{'); at != std::string_view::npos;
       at = words.find('{', at + 1)) {
    if (at + 2 >= words.size() || words[at + 2] != '}') continue;
    const std::size_t before = out.size();
    out += words.substr(copied, at - copied);
    if (!appendPlaceholder(out, words[at + 1], fault, detail)) {
      out.resize(before);  // no placeholder: its braces stay as words
      continue;
    }
    copied = at + 3;
    at += 2;
  }
  out += words.substr(copied);
}

}  // namespace

std::string diagnosticLine(std::string_view path, const Fault& fault) {
  constexpr std::size_t kWords = 256;  // room for the message and the detail, most of the time
  std::string line;
  line.reserve(path.size() + fault.character.size() + kWords);
  line += path;
  line += ':';
  appendNumber(line, fault.line);
  line += ':';
  appendNumber(line, fault.column);
  line += ": ";
  line += ruleMessage(fault.rule, fault.line);
  line += "（";
  appendDetail(line, fault);
  line += "）";
  // A line end in a file name (or in a quoted field's character) would start a line of its
  // own, which an editor reads as a diagnostic of another file.
  return escapeControls(line);
}

}  // namespace shukei
