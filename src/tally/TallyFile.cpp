#include "tally/TallyFile.h"

#include <optional>

#include "answers/Messages.h"
#include "answers/Rules.h"
#include "tally/AnswerCounter.h"

namespace shukei {
namespace {

constexpr int kHeaderLines = 4;

// The header text that line 1 to 3 fills.
std::string& headerText(FileState& file, long lineNumber) {
  if (lineNumber == 1) return file.className;
  if (lineNumber == 2) return file.title;
  return file.teacher;
}

std::optional<Rule> readPatternLine(std::string_view value, RunState& run, FileState& file,
                                    MessageList& messages) {
  // The text is kept before it is checked: a faulty pattern is shown as it was typed.
  file.patternText = value;
  std::optional<Pattern> pattern = readPattern(value);
  if (!pattern) return Rule::BadPattern;
  run.pattern = *pattern;
  run.positionCount = pattern->count;
  messages.removeTopMessage();
  messages.addMessage(fileSummary(file));
  return std::nullopt;
}

std::optional<Rule> readHeaderLine(std::string_view line, RunState& run, FileState& file,
                                   MessageList& messages) {
  const int number = static_cast<int>(file.lineNumber);
  const std::optional<std::string_view> value = testHeader(line, number);
  if (!value) return headerRule(number);
  if (number == kHeaderLines) return readPatternLine(*value, run, file, messages);
  headerText(file, number) = *value;
  return std::nullopt;
}

}  // namespace

std::string fileSummary(const FileState& file) {
  std::string summary = file.fileName;
  for (const std::string* part : {&file.className, &file.title, &file.teacher, &file.patternText}) {
    summary += ',';
    summary += *part;
  }
  return summary;
}

void readAnswerFile(FieldReader& reader, RunState& run, FileState& file, MessageList& messages) {
  file.stats.clear();
  file.failed = false;
  file.lineNumber = 0;
  AnswerCounter counter(run.pattern, file.stats);  // the pattern is in place before line 5
  std::optional<Rule> broken;
  while (!broken) {
    if (reader.atEnd()) {
      broken = Rule::NoEndMarker;
      break;
    }
    const std::string_view line = reader.readField();
    ++file.lineNumber;
    if (isEndMarker(line)) {
      if (file.lineNumber <= kHeaderLines) broken = Rule::NoData;
      break;
    }
    if (file.lineNumber <= kHeaderLines) {
      broken = readHeaderLine(line, run, file, messages);
    } else {
      // Answers before a broken rule are counted too; a faulty file's row shows no figures.
      broken = counter.readLine(line);
    }
  }
  counter.flush();
  if (broken) {
    messages.addMessage(ruleMessage(*broken, file.lineNumber));
    file.failed = true;
  }
}

}  // namespace shukei
