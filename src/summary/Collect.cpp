#include "summary/Collect.h"

#include <optional>

#include "answers/AnswerFile.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "frame/FileError.h"
#include "walk/Walk.h"

namespace shukei {
namespace {

// The summary's handler of one answer file: the header values, and per digit position how
// many gave each answer. A fault is kept with where it broke; the file's figures are dropped.
class SurveyHandler : public AnswerHandler {
 public:
  explicit SurveyHandler(SurveyFile& file) : m_file(file) {}

  void header(int lineNumber, std::string_view value) override {
    (lineNumber == 1 ? m_file.className : lineNumber == 2 ? m_file.title : m_file.teacher) = value;
  }

  std::optional<Stop> pattern(std::string_view text) override {
    m_file.pattern = text;
    Stop stop{Rule::BadPattern};
    m_pattern = readPattern(text, &stop);
    if (!m_pattern) return stop;
    const auto first = m_pattern->maxima.begin() + 1;
    m_file.maxima.assign(first, first + m_pattern->count);
    m_file.counts.assign(m_file.maxima.size(), ValueCounts{});
    return std::nullopt;
  }

  std::optional<Stop> answerLine(long /*lineNumber*/, std::string_view line) override {
    const std::optional<Stop> stop =
        readAnswerLine(line, *m_pattern, [&counts = m_file.counts](int p, std::uint8_t a) {
          ++counts[static_cast<std::size_t>(p - 1)][a];
        });
    if (!stop) ++m_file.respondents;
    return stop;
  }

  void fault(const Fault& fault) override {
    // A missing end marker belongs where the next line would stand; a question and its
    // character only where a digit position was being read.
    const long shown = fault.rule == Rule::NoEndMarker ? fault.line + 1 : fault.line;
    m_file.fault = FileFault{ruleMessage(fault.rule, fault.line), shown, fault.position,
                             fault.position > 0 ? fault.character : std::string()};
    m_file.counts.clear();
    m_file.respondents = 0;
  }

 private:
  SurveyFile& m_file;
  std::optional<Pattern> m_pattern;
};

SurveyFile readEntry(const AnswerEntry& entry) {
  try {
    FieldReader reader = FieldReader::openFile(entry.path);
    return readSurveyFile(reader, entry.lowered);
  } catch (const FileError& error) {
    SurveyFile file;
    file.name = entry.lowered;
    file.fault = FileFault{fileFailureMessage(error), 0, 0, {}};
    return file;
  }
}

// The summary's work on one answer file: read it (ahead where it can) and add it to the
// survey; a faulty file does not end the walk.
class SurveyWork : public FileWork<SurveyFile> {
 public:
  explicit SurveyWork(Survey& survey) : m_survey(survey) {}

  std::optional<SurveyFile> readAhead(const AnswerEntry& entry,
                                      MessageList& /*messages*/) override {
    return readEntry(entry);
  }

  bool takeTurn(const AnswerEntry& entry, std::optional<SurveyFile> ahead) override {
    m_survey.add(ahead ? std::move(*ahead) : readEntry(entry));
    return true;
  }

 private:
  Survey& m_survey;
};

}  // namespace

SurveyFile readSurveyFile(FieldReader& reader, std::string name) {
  SurveyFile file;
  file.name = std::move(name);
  SurveyHandler handler(file);
  readAnswerFile(reader, handler);
  return file;
}

Survey collectSurvey(CommandFrame& frame) {
  Survey survey;
  SurveyWork work(survey);
  walkAnswerFiles(frame, work);
  return survey;
}

}  // namespace shukei
