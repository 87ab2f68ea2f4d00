// The answer-file loop of the summary, over the same rule functions as the tally. It is to
// move onto the shared answer-file loop once that reports header values, the pattern, each
// answer line and the broken rule to a handler; what stays then is the handler part: the
// header values, the counts, and the detail of a fault.

#include "summary/Collect.h"

#include <optional>
#include <vector>

#include "answers/AnswerEntries.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "answers/Text.h"
#include "frame/FileError.h"
#include "frame/Listing.h"
#include "frame/ReadAhead.h"

namespace shukei {
namespace {

constexpr long kHeaderLines = 4;

std::string& headerValue(SurveyFile& file, long line) {
  if (line == 1) return file.className;
  if (line == 2) return file.title;
  if (line == 3) return file.teacher;
  return file.pattern;
}

// Gives a fault its digit position and the character that stands there: the position-th
// character of text that is no separator, whole even where it takes several bytes. A text
// that has none there leaves the character empty.
void locate(std::string_view text, int position, FileFault& fault) {
  int p = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (isSeparator(text[at]) || ++p < position) continue;
    std::size_t end = at + 1;
    while (end < text.size() && !startsCharacter(text[end])) ++end;
    fault.character = std::string(text.substr(at, end - at));
    break;
  }
  fault.question = position;
}

// The digit position of a MAX pattern that breaks its rule.
int badPatternPosition(std::string_view pattern) {
  int p = 0;
  for (const char c : pattern) {
    if (isSeparator(c)) continue;
    ++p;
    if (c < '2' || c > '9') break;
  }
  return p;
}

SurveyFile faulty(SurveyFile file, Rule rule, long line, long shownLine) {
  file.fault = FileFault{ruleMessage(rule, line), shownLine, 0, {}};
  file.counts.clear();
  file.respondents = 0;
  return file;
}

std::optional<Pattern> startCounts(SurveyFile& file) {
  std::optional<Pattern> pattern = readPattern(file.pattern);
  if (!pattern) return pattern;
  file.maxima.assign(pattern->maxima.begin() + 1, pattern->maxima.begin() + 1 + pattern->count);
  file.counts.assign(file.maxima.size(), ValueCounts{});
  return pattern;
}

SurveyFile readListed(const std::string& folder, const std::string& listed) {
  try {
    FieldReader reader = FieldReader::openFile(joinPath(folder, listed));
    return readSurveyFile(reader, lowerAscii(listed));
  } catch (const FileError& error) {
    SurveyFile file;
    file.name = lowerAscii(listed);
    file.fault = FileFault{fileFailureMessage(error), 0, 0, {}};
    return file;
  }
}

}  // namespace

SurveyFile readSurveyFile(FieldReader& reader, std::string name) {
  SurveyFile file;
  file.name = std::move(name);
  std::optional<Pattern> pattern;
  for (long line = 1;; ++line) {
    // A missing end marker belongs where the next line would stand.
    if (reader.atEnd()) return faulty(std::move(file), Rule::NoEndMarker, line - 1, line);
    const std::string_view field = reader.readField();
    if (isEndMarker(field)) {
      if (line <= kHeaderLines) return faulty(std::move(file), Rule::NoData, line, line);
      return file;
    }
    if (line <= kHeaderLines) {
      const int number = static_cast<int>(line);
      const std::optional<std::string_view> value = testHeader(field, number);
      if (!value) return faulty(std::move(file), headerRule(number), line, line);
      headerValue(file, line) = *value;
      if (line == kHeaderLines && !(pattern = startCounts(file))) {
        SurveyFile bad = faulty(std::move(file), Rule::BadPattern, line, line);
        locate(bad.pattern, badPatternPosition(bad.pattern), *bad.fault);
        return bad;
      }
      continue;
    }
    int last = 0;
    const std::optional<Rule> broken =
        readAnswerLine(field, *pattern, [&counts = file.counts, &last](int p, std::uint8_t a) {
          ++counts[static_cast<std::size_t>(p - 1)][a];
          last = p;
        });
    if (broken) {
      SurveyFile bad = faulty(std::move(file), *broken, line, line);
      // A short line lacks the position after its last; the others broke at it.
      locate(*broken == Rule::TooShort ? std::string_view() : field, last + 1, *bad.fault);
      return bad;
    }
    ++file.respondents;
  }
}

Survey collectSurvey(CommandFrame& frame) {
  const std::string folder = frame.workingFolder();
  const std::vector<AnswerEntry> entries = answerEntries(frame);
  // A result is a few counts whatever the size of its file, so every file is read ahead.
  ReadAhead<SurveyFile> ahead(entries.size(), [&folder, &entries](std::size_t k) {
    return readListed(folder, entries[k].listed);
  });
  Survey survey;
  auto next = entries.begin();
  for (std::size_t index = 0; index < frame.entryCount(); ++index) {
    frame.selectEntry(index);
    if (next == entries.end() || next->index != index) continue;
    survey.add(ahead.take());
    ++next;
  }
  return survey;
}

}  // namespace shukei
