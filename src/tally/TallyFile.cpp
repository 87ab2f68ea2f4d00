#include "tally/TallyFile.h"

#include <optional>

#include "answers/AnswerFile.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "answers/Rules.h"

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

// The tally's handler: keeps the header texts, checks the pattern and every answer line
// against it, and counts the answers.
class TallyHandler : public AnswerHandler {
 public:
  TallyHandler(std::string_view path, RunState& run, FileState& file, MessageList& messages)
      : m_path(path), m_run(run), m_file(file), m_messages(messages) {}

  void header(int lineNumber, std::string_view value) override {
    (lineNumber == 1 ? m_file.className : lineNumber == 2 ? m_file.title : m_file.teacher) = value;
  }

  std::optional<Stop> pattern(std::string_view text) override {
    // The text is kept before it is checked: a faulty pattern is shown as it was typed.
    m_file.patternText = text;
    Stop stop{Rule::BadPattern};
    std::optional<Pattern> pattern = readPattern(text, &stop);
    if (!pattern) return stop;
    m_run.pattern = std::move(pattern);
    m_messages.removeTopMessage();
    m_messages.addMessage(fileSummary(m_file));
    return std::nullopt;
  }

  std::optional<Stop> answerLine(long /*lineNumber*/, std::string_view line) override {
    // Answers before a broken rule are counted too; a faulty file's row shows no figures.
    return readAnswerLine(line, *m_run.pattern,
                          [&stats = m_file.stats](int p, std::uint8_t a) { stats.count(p, a); });
  }

  void fault(const Fault& fault) override {
    m_messages.addMessage(ruleMessage(fault.rule, fault.line));
    m_messages.addDiagnostic(diagnosticLine(m_path, fault));
    m_file.failed = true;
  }

 private:
  std::string_view m_path;
  RunState& m_run;
  FileState& m_file;
  MessageList& m_messages;
};

}  // namespace

void readTallyFile(FieldReader& reader, std::string_view path, RunState& run, FileState& file,
                   MessageList& messages) {
  file.stats.clear();
  file.failed = false;
  TallyHandler handler(path, run, file, messages);
  readAnswerFile(reader, handler);
}

}  // namespace shukei
