#include "report/SurveySplit.h"

#include <utility>
#include <vector>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "answers/ValueCounts.h"
#include "text/FieldReader.h"
#include "text/FileParts.h"
#include "walk/ReadAhead.h"

namespace shukei {
namespace {

// What a part's answer lines gave: their counts, the lines read and where the part stopped.
struct PartRead {
  long lines = 0;
  std::int64_t checked = 0;  // answer lines, blank sheets apart
  std::int64_t blank = 0;
  bool ended = false;  // at the end marker
  std::optional<Fault> fault;
  PositionCounts counts;
  bool quoted = false;
};

// Checks and counts a part's answer lines as the summary's handler of a whole file does, blank
// sheets apart, against the pattern of the file's first part.
class PartHandler : public CheckingHandler {
 public:
  PartHandler(std::string_view patternText, PartRead& read)
      : CheckingHandler({&m_unused, &m_unused, &m_unused, &m_unused}, read.counts,
                        BlankLines::Apart),
        m_read(read) {
    pattern(patternText);
  }
  // What the part's lines gave, once its walk is over.
  void keepLines() {
    m_read.checked = checkedLines();
    m_read.blank = blankLines();
  }

 private:
  void fileChecked() override { m_read.ended = true; }
  void ruleBroken(const Fault& fault) override { m_read.fault = fault; }

  PartRead& m_read;
  std::string m_unused;
};

// The first part's handler: the header values and the pattern into the file, and the part's
// lines as the first part read.
class StartHandler : public CheckingHandler {
 public:
  StartHandler(SurveyFile& file, PartRead& read)
      : CheckingHandler({&file.className, &file.title, &file.teacher, &file.pattern}, read.counts,
                        BlankLines::Apart),
        m_file(file),
        m_read(read) {}
  std::string_view patternText() const { return m_file.pattern; }
  bool patternSeen() const { return m_patternSeen; }
  // What the part's lines gave, once its walk is over.
  void keepLines() {
    m_read.checked = checkedLines();
    m_read.blank = blankLines();
  }

 private:
  void patternPassed(const Pattern& pattern) override {
    const auto first = pattern.maxima.begin() + 1;
    m_file.maxima.assign(first, first + pattern.count);
    m_patternSeen = true;
  }
  void fileChecked() override { m_read.ended = true; }
  void ruleBroken(const Fault& fault) override { m_read.fault = fault; }

  SurveyFile& m_file;
  PartRead& m_read;
  bool m_patternSeen = false;
};

PartRead readPart(const CuttableFile& file, off_t begin, off_t end, PartPlace place,
                  std::string_view patternText, const std::string& path) {
  PartRead read;
  const PartSource* part = nullptr;
  FieldReader reader = partReader(file, begin, end, path, &part);
  PartHandler handler(patternText, read);
  read.lines = readAnswerRange(reader, handler, place).lines;
  handler.keepLines();
  read.quoted = part->quoted();
  return read;
}

// The file's figures from the counts of all its parts, as the handler of a whole file keeps
// them at the end marker.
void keepFigures(SurveyFile& file, const PositionCounts& counts, std::int64_t checked,
                 std::int64_t blank) {
  file.respondents = static_cast<long>(checked);
  file.blank = static_cast<long>(blank);
  std::vector<ValueCounts> questions(file.maxima.size());
  for (std::size_t q = 0; q < questions.size(); ++q) {
    ValueCounts& question = questions[q];
    question = counts.at(static_cast<int>(q) + 1);
    question[0] = checked - answered(question);
  }
  file.counts = FileCounts(questions);
}

// The fault as the handler of a whole file keeps it: the file's figures dropped.
void keepFault(SurveyFile& file, const Fault& fault, const std::string& path,
               MessageList& diagnostics) {
  file.respondents = 0;
  file.blank = 0;
  file.counts = {};
  file.fault = FileFault{ruleMessage(fault.rule, fault.line), fault.line, fault.position,
                         fault.position > 0 ? fault.character : std::string()};
  diagnostics.addDiagnostic(diagnosticLine(path, fault));
}

}  // namespace

std::optional<SurveyFile> readSurveySplit(const std::string& path, std::string name,
                                          MessageList& diagnostics, unsigned workers,
                                          const SurveySplitSizes& sizes) {
  if (workers == 0) return std::nullopt;
  const std::optional<CuttableFile> cut = openCuttable(path, sizes.least);
  if (!cut) return std::nullopt;
  const std::optional<off_t> firstEnd = lineStartAfter(*cut, static_cast<off_t>(sizes.first), path);
  if (!firstEnd || !holdsLineEnds(*cut, cut->mark, *firstEnd, kHeaderLines, path)) {
    return std::nullopt;
  }
  SurveyFile file;
  file.name = std::move(name);
  PartRead start;
  const PartSource* first = nullptr;
  {
    FieldReader reader = partReader(*cut, cut->mark, *firstEnd, path, &first);
    StartHandler handler(file, start);
    const PartWalk walk = readAnswerStart(reader, handler);
    handler.keepLines();
    start.lines = walk.lines;
    if (walk.end == PartEnd::InHeader) return std::nullopt;
    if (start.fault) {
      keepFault(file, *start.fault, path, diagnostics);
      return file;
    }
    if (start.ended) {
      keepFigures(file, start.counts, start.checked, start.blank);
      return file;
    }
    if (first->quoted() || !handler.patternSeen()) return std::nullopt;
  }
  PositionCounts counts;
  counts.addAnswers(start.counts);
  std::int64_t checked = start.checked;
  std::int64_t blank = start.blank;
  long lines = start.lines;
  const std::vector<off_t> bounds = partBounds(*cut, *firstEnd, sizes.part, path);
  const std::size_t parts = bounds.size() - 1;
  const std::string patternText = file.pattern;
  ReadAhead<PartRead> ahead(
      parts,
      [&](std::size_t k) {
        const PartPlace place = k + 1 < parts ? PartPlace::Inner : PartPlace::Last;
        return [&, k, place] {
          return readPart(*cut, bounds[k], bounds[k + 1], place, patternText, path);
        };
      },
      workers);
  for (std::size_t k = 0; k < parts; ++k) {
    PartRead read = ahead.take();
    if (read.fault) {
      read.fault->line += lines;
      keepFault(file, *read.fault, path, diagnostics);
      return file;
    }
    counts.addAnswers(read.counts);
    checked += read.checked;
    blank += read.blank;
    if (read.ended) {
      keepFigures(file, counts, checked, blank);
      return file;
    }
    lines += read.lines;
    // A double quote may open a field that runs on over the part's end.
    if (read.quoted && k + 1 < parts) return std::nullopt;
  }
  // The last part ends with the file, at its end marker or a fault: never here.
  return std::nullopt;
}

}  // namespace shukei
