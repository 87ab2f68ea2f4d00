#pragma once
// The one walk through an answer file's fields. It owns the rules about the file as a whole:
// how lines are counted, the header prefixes of lines 1 to 4, the end marker, "no data" and
// "no end marker". Every command that reads answer files is a handler of this walk: it is
// told the header values, the pattern line, each answer line and how the file ended, and
// checks or keeps of them what it needs. A file read in parts is walked part by part by the
// same loop; a part's reader is told where its part ended, and the rules stay here.

#include <optional>
#include <string>
#include <string_view>

#include "answers/Rules.h"
#include "text/FieldReader.h"

namespace shukei {

// A broken rule and where it broke.
struct Fault {
  Rule rule;
  long line = 0;          // as the message list counts lines (fields); for "/end" missing, the
                          // line after the last, where the end marker belongs
  long column = 0;        // 1-based character column of the line
  int position = 0;       // the digit position (question) being read; 0 where it does not apply
  std::string character;  // the offending character (UTF-8); empty at a line's end or none
  int maximum = 0;        // an unexpected answer's position maximum; 0 for other rules
};

// The answer lines a handler took at once, and their bytes with their line ends.
struct TakenLines {
  long lines = 0;
  std::size_t bytes = 0;
};

class AnswerHandler {
 public:
  virtual ~AnswerHandler() = default;
  // The value of line 1 (class), 2 (title) or 3 (teacher) once its prefix passed.
  virtual void header(int /*lineNumber*/, std::string_view /*value*/) {}
  // The value of line 4, the MAX pattern as typed, once its prefix passed. Gives where a
  // rule of the pattern broke (the walk then stops), or nothing to go on.
  virtual std::optional<Stop> pattern(std::string_view /*text*/) { return std::nullopt; }
  // Each answer line, from line 5 on, handed over as it is read: in pieces that end where the
  // reader's buffer ends (most lines are one piece), last telling the line's last piece, so
  // that a line of any length is never held whole. Gives where a rule of the line broke, at a
  // byte of this piece (the walk then stops), or nothing to go on.
  virtual std::optional<Stop> answerPiece(long /*lineNumber*/, std::string_view /*piece*/,
                                          bool /*last*/) {
    return std::nullopt;
  }
  // Answer lines from lineNumber on, as the reader holds them: text begins at a line's start.
  // The handler may take whole lines from its start, each ended by its line end (all of a
  // CR LF), that are lines of digits and separators and pass every rule, as if each had
  // been handed to answerPiece in one piece (the spaces at its ends, which the reader drops
  // from a field, change nothing of its answers); it gives what it took. What it leaves is
  // handed over by answerPiece. By default it takes nothing.
  virtual TakenLines answerLines(long /*lineNumber*/, std::string_view /*text*/) { return {}; }
  // The end marker was reached at lineNumber: the file is good.
  virtual void end(long /*lineNumber*/) {}
  // The first broken rule; nothing more of the file is read.
  virtual void fault(const Fault& /*fault*/) {}
  // The walk reached the end of a part of the file (at a line end) before the file's walk was
  // over: neither end() nor fault() is called, the file goes on in the next part.
  virtual void partEnded(long /*lineNumber*/) {}
};

// How the walk hands answer lines over: whole runs of them where the reader holds plain
// lines (answerLines, then answerPiece for the rest), or each line by answerPiece alone, the
// plain twin a test compares it with.
enum class LineRuns { Taken, Refused };

// Walks the file from its first field up to its end marker or its first broken rule, telling
// handler what passes; exactly one of end() and fault() is called last. Of a header line only
// what its rules can use is kept (its prefix and 99 characters), of an answer line nothing:
// memory stays flat whatever the length of a line. Throws FileError when the file cannot be
// read.
void readAnswerFile(FieldReader& reader, AnswerHandler& handler, LineRuns runs = LineRuns::Taken);

// How the walk of a part of a file ended: the file's walk was over in it (end() or fault()
// was called), or the part ended before, among the header lines (the rest of the file holds
// no answer lines to read in parts) or after them (partEnded() was called).
enum class PartEnd { Finished, InHeader, AfterHeader };

struct PartWalk {
  PartEnd end = PartEnd::Finished;
  long lines = 0;  // the lines read in the part
};

// Whether a part is the file's last, whose end is the file's end, or has more after it.
enum class PartPlace { Inner, Last };

// Walks the first part of a file, which ends at a line end, as readAnswerFile walks the
// file; its end is not the file's. Throws FileError.
PartWalk readAnswerStart(FieldReader& reader, AnswerHandler& handler,
                         LineRuns runs = LineRuns::Taken);

// Walks a part of a file that starts at a line after its four header lines, as
// readAnswerFile walks the rest of the file, its lines counted from 1: each line is an answer
// line or the end marker. The end of a last part is the file's end, without an end marker
// (a fault); that of an inner one is not. Throws FileError.
PartWalk readAnswerRange(FieldReader& reader, AnswerHandler& handler, PartPlace place,
                         LineRuns runs = LineRuns::Taken);

}  // namespace shukei
