#include "tally/TallyFile.h"

#include <optional>

#include "answers/AnswerFile.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "tally/AnswerCounter.h"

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
    m_counter.emplace(*m_run.pattern, m_file.stats);
    m_messages.removeTopMessage();
    m_messages.addMessage(fileSummary(m_file));
    return std::nullopt;
  }

  std::optional<Stop> answerPiece(long /*lineNumber*/, std::string_view piece, bool last) override {
    // Answers before a broken rule are counted too; a faulty file's row shows no figures.
    // A line in one piece may take the layout kernel; the pieces of a longer one are read
    // as they come.
    const bool whole = last && !m_inLine;
    m_inLine = !last;
    return whole ? m_counter->readLine(piece) : m_counter->readPiece(piece, last);
  }

  // Counts what the counter holds back: before the statistics are read.
  void flush() {
    if (m_counter) m_counter->flush();
  }

  void fault(const Fault& fault) override { reportTallyFault(m_path, fault, m_file, m_messages); }

 private:
  std::string_view m_path;
  RunState& m_run;
  FileState& m_file;
  MessageList& m_messages;
  std::optional<AnswerCounter> m_counter;  // once the pattern has passed
  bool m_inLine = false;                   // within the pieces of an answer line
};

// The handler of the first part of a large file: the part's end, where the walk finds no
// end marker, is no fault.
class StartHandler : public TallyHandler {
 public:
  using TallyHandler::TallyHandler;
  void fault(const Fault& fault) override {
    if (fault.rule == Rule::NoEndMarker) {
      m_partLines = fault.line - 1;
    } else {
      TallyHandler::fault(fault);
    }
  }
  std::optional<long> partLines() const { return m_partLines; }

 private:
  std::optional<long> m_partLines;
};

}  // namespace

void reportTallyFault(std::string_view path, const Fault& fault, FileState& file,
                      MessageList& messages) {
  messages.addMessage(ruleMessage(fault.rule, fault.line));
  messages.addDiagnostic(diagnosticLine(path, fault));
  file.failed = true;
}

std::optional<long> readTallyStart(FieldReader& reader, std::string_view path, RunState& run,
                                   FileState& file, MessageList& messages) {
  file.stats.clear();
  file.failed = false;
  StartHandler handler(path, run, file, messages);
  readAnswerFile(reader, handler);
  handler.flush();
  return handler.partLines();
}

void readTallyFile(FieldReader& reader, std::string_view path, RunState& run, FileState& file,
                   MessageList& messages) {
  file.stats.clear();
  file.failed = false;
  TallyHandler handler(path, run, file, messages);
  readAnswerFile(reader, handler);
  handler.flush();
}

}  // namespace shukei
