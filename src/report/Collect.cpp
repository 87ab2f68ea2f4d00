#include "report/Collect.h"

#include <algorithm>
#include <optional>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "files/FileError.h"
#include "frame/Defaults.h"
#include "report/QuestionFile.h"
#include "report/SurveySplit.h"
#include "text/Encoding.h"
#include "text/Text.h"
#include "walk/Walk.h"

namespace shukei {
namespace {

// The summary's handler of one answer file: the checking handler's header values, and per
// digit position how many gave each answer, blank sheets apart. A fault is kept with where it
// broke; the file's figures are dropped.
class SurveyHandler : public CheckingHandler {
 public:
  SurveyHandler(SurveyFile& file, PositionCounts& counts, std::string_view path,
                MessageList* diagnostics)
      : CheckingHandler({&file.className, &file.title, &file.teacher, &file.pattern}, counts,
                        BlankLines::Apart),
        m_file(file),
        m_counts(counts),
        m_path(path),
        m_diagnostics(diagnostics) {}

 private:
  void patternPassed(const Pattern& pattern) override {
    const auto first = pattern.maxima.begin() + 1;
    m_file.maxima.assign(first, first + pattern.count);
  }

  void fileChecked() override {
    m_file.respondents = static_cast<long>(checkedLines());
    m_file.blank = static_cast<long>(blankLines());
    std::vector<ValueCounts> counts(m_file.maxima.size());
    for (std::size_t q = 0; q < counts.size(); ++q)
      counts[q] = m_counts.at(static_cast<int>(q) + 1);
    m_file.counts = FileCounts(counts);
  }

  void ruleBroken(const Fault& fault) override {
    // A question and its character only where a digit position was being read.
    m_file.fault = FileFault{ruleMessage(fault.rule, fault.line), fault.line, fault.position,
                             fault.position > 0 ? fault.character : std::string()};
    if (m_diagnostics) m_diagnostics->addDiagnostic(diagnosticLine(m_path, fault));
  }

  SurveyFile& m_file;
  const PositionCounts& m_counts;
  std::string_view m_path;
  MessageList* m_diagnostics;
};

// The summary's files are UTF-8 throughout: a name that is not (one copied from a Windows
// share, in code page 932) is shown as the person reads it, never as bytes that would break
// the workbook's XML.
// A large file is split across the workers (none: it is read whole, as one that cannot be);
// a file the walk opened already to read it ahead is read from there, whole.
SurveyFile readEntry(const AnswerEntry& entry, MessageList& diagnostics, unsigned workers = 0,
                     std::optional<OpenedFile> opened = std::nullopt) {
  try {
    if (opened) {
      FieldReader reader(openedFileSource(std::move(opened->file), opened->size, entry.path));
      return readSurveyFile(reader, readableName(entry.lowered), entry.path, &diagnostics);
    }
    if (std::optional<SurveyFile> split =
            readSurveySplit(entry.path, readableName(entry.lowered), diagnostics, workers)) {
      return std::move(*split);
    }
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
  SurveyWork(Survey& survey, MessageList& diagnostics, unsigned workers)
      : m_survey(survey), m_diagnostics(diagnostics), m_workers(workers) {}

  std::optional<SurveyFile> readAhead(const AnswerEntry& entry, MessageList& messages) override {
    return readEntry(entry, messages);
  }
  std::optional<SurveyFile> readAheadOpened(const AnswerEntry& entry, OpenedFile opened,
                                            MessageList& messages) override {
    return readEntry(entry, messages, 0, std::move(opened));
  }
  // Every file's figures are kept for the survey anyway.
  std::size_t resultsPerWorker() const override { return kSmallResultsPerWorker; }

  bool takeTurn(const AnswerEntry& entry, std::optional<SurveyFile> ahead) override {
    // A file not read ahead is a large one, read now on the workers.
    SurveyFile file = ahead ? std::move(*ahead) : readEntry(entry, m_diagnostics, m_workers);
    file.listed = entry.index;
    m_survey.add(std::move(file));
    return true;
  }

 private:
  Survey& m_survey;
  MessageList& m_diagnostics;
  const unsigned m_workers;
};

}  // namespace

SurveyFile readSurveyFile(FieldReader& reader, std::string name, std::string_view path,
                          MessageList* diagnostics) {
  SurveyFile file;
  file.name = std::move(name);
  PositionCounts counts;
  SurveyHandler handler(file, counts, path, diagnostics);
  readAnswerFile(reader, handler);
  return file;
}

bool isIgnoredName(std::string_view lowered, const std::vector<std::string>& ownFiles) {
  // A hidden file is no one's answer sheet.
  const bool txt = lowered.size() > 4 && lowered.substr(lowered.size() - 4) == ".txt";
  if (!txt || lowered.front() == '.' || isAnswerFileName(lowered)) return false;
  for (const std::string_view own : {kDefaultQuestionsName, kExportName, kDefaultClassListName}) {
    if (lowered == own) return false;
  }
  return std::find(ownFiles.begin(), ownFiles.end(), lowered) == ownFiles.end();
}

Survey collectSurvey(CommandFrame& frame, const std::vector<std::string>& ownFiles) {
  Survey survey;
  // Room for every answer file at once: grown as it went, the survey's files would stand
  // twice over while they were moved.
  std::size_t answerNames = 0;
  for (std::size_t index = 0; index < frame.entryCount(); ++index) {
    if (isAnswerFileName(lowerAscii(frame.entryName(index)))) ++answerNames;
  }
  survey.files.reserve(answerNames);
  SurveyWork work(survey, frame, readAheadWorkers(frame));
  walkAnswerFiles(frame, work);
  std::vector<std::string> own;
  own.reserve(ownFiles.size() + 2);
  for (const std::string& name : ownFiles) own.push_back(lowerAscii(name));
  for (const TextBox box : {TextBox::ClassList, TextBox::Report}) {
    own.push_back(lowerAscii(frame.text(box)));
  }
  const std::size_t entries = frame.entryCount();
  for (std::size_t index = 0; index < entries; ++index) {
    const std::string lowered = lowerAscii(frame.entryName(index));
    if (isIgnoredName(lowered, own)) {
      survey.ignored.push_back({readableName(lowered), index, lowered.front() == 'x'});
    }
  }
  return survey;
}

}  // namespace shukei
