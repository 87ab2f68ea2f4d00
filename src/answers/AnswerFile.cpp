#include "answers/AnswerFile.h"

#include <algorithm>

#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::size_t kPrefixBytes = 2;  // "c=", "t=", "n=", "x=": ASCII

// What a header line's rules can use: its prefix and its value, at most 99 characters.
constexpr std::size_t kHeaderCharacters = kPrefixBytes + kMaxHeaderValue;

// The fault of a rule that broke at byte stop.at of line, a piece of its line that follows
// `before` characters of it.
Fault faultAt(const Stop& stop, long lineNumber, std::string_view line, long before = 0) {
  Fault fault{stop.rule, lineNumber, 0, stop.position, {}, stop.maximum};
  const std::size_t at = std::min(stop.at, line.size());
  fault.column = before + static_cast<long>(countCharacters(line.substr(0, at))) + 1;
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

// Hands an answer line whose first piece is given to the handler, piece by piece.
std::optional<Fault> readAnswerLine(FieldReader& reader, FieldPiece piece, long lineNumber,
                                    AnswerHandler& handler) {
  long before = 0;  // characters of the line in the pieces handed over before
  for (;;) {
    if (const std::optional<Stop> stop =
            handler.answerPiece(lineNumber, piece.text(), piece.last)) {
      return faultAt(*stop, lineNumber, piece.text(), before);
    }
    if (piece.last) return std::nullopt;
    before += static_cast<long>(countCharacters(piece.text()));
    piece = reader.readPiece();
  }
}

// Hands the handler the answer lines the reader holds from line lineNumber + 1 on, as long as
// it takes them (a line cut by the end of what the reader holds is whole in the next text);
// gives how many it took.
long takeLines(FieldReader& reader, long lineNumber, AnswerHandler& handler, LineRuns runs) {
  if (runs == LineRuns::Refused) return 0;
  long lines = 0;
  for (;;) {
    const std::string_view text = reader.plainText();
    if (text.empty()) return lines;
    const TakenLines taken = handler.answerLines(lineNumber + lines + 1, text);
    reader.skipPlain(taken.bytes);
    if (taken.lines == 0) return lines;
    lines += taken.lines;
  }
}

void reportFault(const FieldReader& reader, Fault& broken, AnswerHandler& handler) {
  // The rules count columns in the field; the line has the field's lead before it.
  broken.column += static_cast<long>(reader.leadingCharacters());
  handler.fault(broken);
}

// The one loop over the lines of a text, the first headerLines of them header lines (4 from
// the file's start, 0 from a line after them), up to the end marker, a broken rule or the
// text's end, which is the file's end where the text is the last of it.
PartWalk walkLines(FieldReader& reader, AnswerHandler& handler, int headerLines, PartPlace place,
                   LineRuns runs) {
  long lineNumber = 0;
  for (;;) {
    if (lineNumber >= headerLines) lineNumber += takeLines(reader, lineNumber, handler, runs);
    if (reader.atEnd()) {
      if (place == PartPlace::Inner) {
        if (lineNumber < headerLines) return {PartEnd::InHeader, lineNumber};
        handler.partEnded(lineNumber);
        return {PartEnd::AfterHeader, lineNumber};
      }
      // The end marker belongs on the line after the last one read.
      handler.fault(Fault{Rule::NoEndMarker, lineNumber + 1, 1, 0, {}, 0});
      return {PartEnd::Finished, lineNumber};
    }
    const FieldPiece first = reader.readPiece();
    ++lineNumber;
    std::optional<Fault> broken;
    if (isEndMarker(first.text())) {
      if (lineNumber > headerLines) {
        handler.end(lineNumber);
        return {PartEnd::Finished, lineNumber};
      }
      broken = faultAt(Stop{Rule::NoData}, lineNumber, first.text());
    } else if (lineNumber <= headerLines) {
      broken = readHeaderLine(reader.keepStart(first, kHeaderCharacters),
                              static_cast<int>(lineNumber), handler);
    } else {
      broken = readAnswerLine(reader, first, lineNumber, handler);
    }
    if (broken) {
      reportFault(reader, *broken, handler);
      return {PartEnd::Finished, lineNumber};
    }
  }
}

}  // namespace

void readAnswerFile(FieldReader& reader, AnswerHandler& handler, LineRuns runs) {
  walkLines(reader, handler, kHeaderLines, PartPlace::Last, runs);
}

PartWalk readAnswerStart(FieldReader& reader, AnswerHandler& handler, LineRuns runs) {
  return walkLines(reader, handler, kHeaderLines, PartPlace::Inner, runs);
}

PartWalk readAnswerRange(FieldReader& reader, AnswerHandler& handler, PartPlace place,
                         LineRuns runs) {
  return walkLines(reader, handler, 0, place, runs);
}

}  // namespace shukei
