#include "tally/TallySplit.h"

#include <optional>
#include <utility>
#include <vector>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "answers/ValueCounts.h"
#include "files/FileError.h"
#include "frame/MessageLog.h"
#include "tally/TallyFile.h"
#include "text/FieldReader.h"
#include "text/FileParts.h"
#include "walk/ReadAhead.h"

namespace shukei {
namespace {

// How one part after the first went: its lines, counts, and where it stopped.
struct PartRead {
  long lines = 0;
  std::int64_t answerLines = 0;
  bool ended = false;  // at the end marker
  std::optional<Fault> fault;
  PositionCounts counts;
  bool quoted = false;
};

// Checks and counts a part's answer lines as the tally's handler of a whole file does,
// against the pattern of the file's first part.
class PartHandler : public CheckingHandler {
 public:
  PartHandler(std::string_view patternText, PartRead& read)
      : CheckingHandler({&m_unused, &m_unused, &m_unused, &m_unused}, read.counts), m_read(read) {
    pattern(patternText);
  }
  std::int64_t linesChecked() const { return checkedLines(); }

 private:
  void fileChecked() override { m_read.ended = true; }
  void ruleBroken(const Fault& fault) override { m_read.fault = fault; }

  PartRead& m_read;
  std::string m_unused;
};

PartRead readPart(const CuttableFile& file, off_t begin, off_t end, PartPlace place,
                  std::string_view patternText, const std::string& path) {
  PartRead read;
  const PartSource* part = nullptr;
  FieldReader reader = partReader(file, begin, end, path, &part);
  PartHandler handler(patternText, read);
  read.lines = readAnswerRange(reader, handler, place).lines;
  read.answerLines = handler.linesChecked();
  read.quoted = part->quoted();
  return read;
}

// As the checking handler at the end marker: every answer line of a good file has every
// position, so those of them without an answer there gave none.
void countNoAnswers(PositionCounts& counts, int positions, std::int64_t answerLines) {
  for (int position = 1; position <= positions; ++position) {
    counts.at(position)[0] = answerLines - answered(counts.at(position));
  }
}

// The parts after the first, in order, into file, after the first part's lines and answer
// lines; gives false when a part's start was not sure to begin a line.
bool readParts(const CuttableFile& cut, const std::vector<off_t>& bounds, const Pattern& pattern,
               long lines, std::int64_t answerLines, const std::string& path, FileState& file,
               MessageList& messages, unsigned workers) {
  const std::size_t parts = bounds.size() - 1;
  const std::string_view patternText = file.patternText;
  ReadAhead<PartRead> ahead(
      parts,
      [&](std::size_t k) {
        const PartPlace place = k + 1 < parts ? PartPlace::Inner : PartPlace::Last;
        return [&, k, place] {
          return readPart(cut, bounds[k], bounds[k + 1], place, patternText, path);
        };
      },
      workers);
  for (std::size_t k = 0; k < parts; ++k) {
    PartRead read = ahead.take();
    file.stats.addAnswers(read.counts);
    answerLines += read.answerLines;
    if (read.fault) {
      read.fault->line += lines;
      reportTallyFault(path, *read.fault, file, messages);
      return true;
    }
    if (read.ended) {
      countNoAnswers(file.stats, pattern.count, answerLines);
      return true;
    }
    lines += read.lines;
    // A double quote may open a field that runs on over the part's end.
    if (read.quoted && k + 1 < parts) return false;
  }
  return true;  // the last part ends with the file: at its end marker or a fault
}

}  // namespace

bool readTallySplit(const std::string& path, std::string_view loweredName, RunState& run,
                    FileState& file, MessageList& messages, unsigned workers,
                    const SplitSizes& sizes) {
  if (workers == 0) return false;
  const std::optional<CuttableFile> cut = openCuttable(path, sizes.least);
  if (!cut) return false;
  const std::optional<off_t> firstEnd = lineStartAfter(*cut, static_cast<off_t>(sizes.first), path);
  // Header lines that run past the first part are read whole: that is known before the part
  // is read, where a line of many megabytes would otherwise be read twice.
  if (!firstEnd || !holdsLineEnds(*cut, cut->mark, *firstEnd, kHeaderLines, path)) return false;

  // Everything goes to a copy of the run, the file and the messages until the file is known
  // to be read as a whole would read it.
  RunState splitRun = run;
  FileState split;
  split.reset(std::string(loweredName));
  MessageLog log;
  log.addMessage(split.fileName);
  const PartSource* first = nullptr;
  FieldReader reader = partReader(*cut, cut->mark, *firstEnd, path, &first);
  const TallyStart start = readTallyStart(reader, path, splitRun, split, log);
  if (start.walk.end == PartEnd::InHeader) return false;
  if (start.walk.end == PartEnd::AfterHeader) {
    if (first->quoted() || !splitRun.pattern) return false;
    const std::vector<off_t> bounds = partBounds(*cut, *firstEnd, sizes.part, path);
    try {
      if (!readParts(*cut, bounds, *splitRun.pattern, start.walk.lines, start.answerLines, path,
                     split, log, workers)) {
        return false;
      }
    } catch (const FileError&) {
      log.replayInto(messages);  // the file's name, as reading it whole had shown
      throw;
    }
  }
  run = splitRun;
  file = std::move(split);
  log.replayInto(messages);
  return true;
}

}  // namespace shukei
