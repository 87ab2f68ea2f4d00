#include "summary/Collect.h"

#include <optional>

#include "answers/AnswerFile.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "text/Encoding.h"
#include "text/FileError.h"
#include "walk/Walk.h"

namespace shukei {
namespace {

// The summary's handler of one answer file: the header values, and per digit position how
// many gave each answer. A fault is kept with where it broke; the file's figures are dropped.
class SurveyHandler : public AnswerHandler {
 public:
  SurveyHandler(SurveyFile& file, std::string_view path, MessageList* diagnostics)
      : m_file(file), m_path(path), m_diagnostics(diagnostics) {}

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

  std::optional<Stop> answerPiece(long /*lineNumber*/, std::string_view piece, bool last) override {
    std::optional<Stop> stop = readAnswerPiece(piece, *m_pattern, m_position,
                                               [&counts = m_file.counts](int p, std::uint8_t a) {
                                                 ++counts[static_cast<std::size_t>(p - 1)][a];
                                               });
    if (!stop && last) {
      stop = endAnswerLine(m_position, *m_pattern, piece.size());
      if (!stop) ++m_file.respondents;
    }
    if (stop || last) m_position = 0;
    return stop;
  }

  void fault(const Fault& fault) override {
    // A question and its character only where a digit position was being read.
    m_file.fault = FileFault{ruleMessage(fault.rule, fault.line), fault.line, fault.position,
                             fault.position > 0 ? fault.character : std::string()};
    m_file.counts.clear();
    m_file.respondents = 0;
    if (m_diagnostics) m_diagnostics->addDiagnostic(diagnosticLine(m_path, fault));
  }

 private:
  SurveyFile& m_file;
  std::string_view m_path;
  MessageList* m_diagnostics;
  std::optional<Pattern> m_pattern;
  int m_position = 0;  // digit positions read of the answer line in progress
};

// The summary's files are UTF-8 throughout: a name that is not (one copied from a Windows
// share, in code page 932) is shown as the person reads it, never as bytes that would break
// the workbook's XML.
SurveyFile readEntry(const AnswerEntry& entry, MessageList& diagnostics) {
  try {
    FieldReader reader = FieldReader::openFile(entry.path);
    return readSurveyFile(reader, readableName(entry.lowered), entry.path, &diagnostics);
  } catch (const FileError& error) {
    SurveyFile file;
    file.name = readableName(entry.lowered);
    file.fault = FileFault{fileFailureMessage(error), 0, 0, {}, true};
    return file;
  }
}

// The summary's work on one answer file: read it (ahead where it can) and add it to the
// survey; a faulty file does not end the walk.
class SurveyWork : public FileWork<SurveyFile> {
 public:
  SurveyWork(Survey& survey, MessageList& diagnostics)
      : m_survey(survey), m_diagnostics(diagnostics) {}

  std::optional<SurveyFile> readAhead(const AnswerEntry& entry, MessageList& messages) override {
    return readEntry(entry, messages);
  }

  bool takeTurn(const AnswerEntry& entry, std::optional<SurveyFile> ahead) override {
    m_survey.add(ahead ? std::move(*ahead) : readEntry(entry, m_diagnostics));
    return true;
  }

 private:
  Survey& m_survey;
  MessageList& m_diagnostics;
};

}  // namespace

SurveyFile readSurveyFile(FieldReader& reader, std::string name, std::string_view path,
                          MessageList* diagnostics) {
  SurveyFile file;
  file.name = std::move(name);
  SurveyHandler handler(file, path, diagnostics);
  readAnswerFile(reader, handler);
  return file;
}

Survey collectSurvey(CommandFrame& frame) {
  Survey survey;
  SurveyWork work(survey, frame);
  walkAnswerFiles(frame, work);
  return survey;
}

}  // namespace shukei
