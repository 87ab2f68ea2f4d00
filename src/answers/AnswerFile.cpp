#include "answers/AnswerFile.h"

#include <algorithm>

#include "answers/Text.h"

namespace shukei {
namespace {

constexpr int kHeaderLines = 4;
constexpr std::size_t kPrefixBytes = 2;  // "c=", "t=", "n=", "x=": ASCII

// The fault of a rule that broke at byte stop.at of line.
Fault faultAt(const Stop& stop, long lineNumber, std::string_view line) {
  Fault fault{stop.rule, lineNumber, 0, stop.position, {}, stop.maximum};
  const std::size_t at = std::min(stop.at, line.size());
  fault.column = static_cast<long>(countCharacters(line.substr(0, at))) + 1;
  std::size_t end = at;
  if (end < line.size()) ++end;
  while (end < line.size() && !startsCharacter(line[end])) ++end;
  fault.character = line.substr(at, end - at);
  return fault;
}

// A header line's rule: its prefix, and for line 4 the handler's check of the pattern.
std::optional<Fault> readHeaderLine(std::string_view line, int number, AnswerHandler& handler) {
  Stop stop{headerRule(number)};
  const std::optional<std::string_view> value = testHeader(line, number, &stop);
  if (!value) return faultAt(stop, number, line);
  if (number < kHeaderLines) {
    handler.header(number, *value);
    return std::nullopt;
  }
  if (const std::optional<Stop> broken = handler.pattern(*value)) {
    Stop inLine = *broken;
    inLine.at += kPrefixBytes;
    return faultAt(inLine, number, line);
  }
  return std::nullopt;
}

}  // namespace

void readAnswerFile(FieldReader& reader, AnswerHandler& handler) {
  long lineNumber = 0;
  for (;;) {
    if (reader.atEnd()) {
      // The end marker belongs on the line after the last one read.
      handler.fault(Fault{Rule::NoEndMarker, lineNumber + 1, 1, 0, {}, 0});
      return;
    }
    const std::string_view line = reader.readField();
    ++lineNumber;
    std::optional<Fault> broken;
    if (isEndMarker(line)) {
      if (lineNumber > kHeaderLines) {
        handler.end(lineNumber);
        return;
      }
      broken = faultAt(Stop{Rule::NoData}, lineNumber, line);
    } else if (lineNumber <= kHeaderLines) {
      broken = readHeaderLine(line, static_cast<int>(lineNumber), handler);
    } else if (const std::optional<Stop> stop = handler.answerLine(lineNumber, line)) {
      broken = faultAt(*stop, lineNumber, line);
    }
    if (broken) {
      // The rules count columns in the field; the line has the field's lead before it.
      broken->column += static_cast<long>(reader.leadingCharacters());
      handler.fault(*broken);
      return;
    }
  }
}

}  // namespace shukei
