#include "tally/TallyFile.h"

#include <cstdint>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"

namespace shukei {
namespace {

// The entry that replaces the file name once the header has passed:
// name, class, title, teacher and MAX pattern text joined by ",".
std::string fileSummary(const FileState& file) {
  std::string summary = file.fileName;
  for (const std::string* part : {&file.className, &file.title, &file.teacher, &file.patternText}) {
    summary += ',';
    summary += *part;
  }
  return summary;
}

// The tally's handler: the checking handler's header values, pattern and counts into the
// file's state, and the file's progress in the message list.
class TallyHandler : public CheckingHandler {
 public:
  TallyHandler(std::string_view path, RunState& run, FileState& file, MessageList& messages)
      : CheckingHandler({&file.className, &file.title, &file.teacher, &file.patternText},
                        file.stats),
        m_path(path),
        m_run(run),
        m_file(file),
        m_messages(messages) {}
  // The answer lines checked so far.
  std::int64_t linesChecked() const { return checkedLines(); }

 private:
  void patternPassed(const Pattern& pattern) override {
    m_run.pattern = pattern;
    m_messages.removeTopMessage();
    m_messages.addMessage(fileSummary(m_file));
  }
  // A faulty file's row shows no figures.
  void ruleBroken(const Fault& fault) override {
    reportTallyFault(m_path, fault, m_file, m_messages);
  }

  std::string_view m_path;
  RunState& m_run;
  FileState& m_file;
  MessageList& m_messages;
};

}  // namespace

void reportTallyFault(std::string_view path, const Fault& fault, FileState& file,
                      MessageList& messages) {
  messages.addMessage(ruleMessage(fault.rule, fault.line));
  messages.addDiagnostic(diagnosticLine(path, fault));
  file.failed = true;
}

TallyStart readTallyStart(FieldReader& reader, std::string_view path, RunState& run,
                          FileState& file, MessageList& messages) {
  file.failed = false;
  TallyHandler handler(path, run, file, messages);
  const PartWalk walk = readAnswerStart(reader, handler);
  return {walk, handler.linesChecked()};
}

void readTallyFile(FieldReader& reader, std::string_view path, RunState& run, FileState& file,
                   MessageList& messages) {
  file.failed = false;
  TallyHandler handler(path, run, file, messages);
  readAnswerFile(reader, handler);
}

}  // namespace shukei
