#include "tally/Tally.h"

#include <memory>
#include <optional>
#include <string>

#include "answers/Rules.h"
#include "files/FileError.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/Listing.h"
#include "tally/ReportName.h"
#include "tally/TallyFile.h"
#include "tally/TallyReport.h"
#include "tally/TallySplit.h"
#include "tally/TallyState.h"
#include "text/FieldReader.h"
#include "text/TextWriter.h"
#include "walk/Walk.h"

namespace shukei {
namespace {

// Reads one answer file for the tally: its name into the message list, then the file, from
// opened when the walk opened it already.
void readListedFile(const AnswerEntry& entry, RunState& run, FileState& file, MessageList& messages,
                    std::optional<OpenedFile> opened = std::nullopt) {
  file.reset(entry.lowered);
  messages.addMessage(file.fileName);
  FieldReader reader =
      opened ? FieldReader(openedFileSource(std::move(opened->file), opened->size, entry.path))
             : FieldReader::openFile(entry.path);
  readTallyFile(reader, entry.path, run, file, messages);
}  // the answer file is closed before its rows are written

// An answer file read ahead of its turn: its MAX pattern when that passed, and for a good
// file the rows of its block, formatted on the worker; for any other, what reading it gave
// the file (its counts alone are kilobytes, which a good file's result need not carry from
// thread to thread).
struct ReadFile {
  std::unique_ptr<FileState> file;  // only when block is not formatted
  std::optional<Pattern> pattern;
  std::string block;
};

// The tally's work on one answer file: read it, then write its rows; the run stops at the
// first faulty file.
class TallyWork : public FileWork<ReadFile> {
 public:
  TallyWork(CommandFrame& frame, TextWriter& report)
      : m_frame(frame), m_report(report), m_workers(readAheadWorkers(frame)) {}

  std::optional<ReadFile> readAhead(const AnswerEntry& entry, MessageList& messages) override {
    return readAheadFrom(entry, std::nullopt, messages);
  }
  std::optional<ReadFile> readAheadOpened(const AnswerEntry& entry, OpenedFile opened,
                                          MessageList& messages) override {
    return readAheadFrom(entry, std::move(opened), messages);
  }

  // A good file's result is its block of 14 short lines.
  std::size_t resultsPerWorker() const override { return kSmallResultsPerWorker; }

  bool takeTurn(const AnswerEntry& entry, std::optional<ReadFile> ahead) override {
    m_run.sequenceNumber = sequenceNumber(entry);
    if (!ahead) {
      // A large file is split across the workers; one that cannot be is read whole.
      if (!readTallySplit(entry.path, entry.lowered, m_run, m_file, m_frame, m_workers)) {
        readListedFile(entry, m_run, m_file, m_frame);
      }
      return reportStep(m_report, m_run, m_file, m_frame);
    }
    if (ahead->pattern) m_run.pattern = ahead->pattern;
    if (ahead->file) return reportStep(m_report, m_run, *ahead->file, m_frame);
    reportFormattedStep(m_report, m_run, ahead->block, m_frame);
    return true;
  }

 private:
  std::optional<ReadFile> readAheadFrom(const AnswerEntry& entry, std::optional<OpenedFile> opened,
                                        MessageList& messages) {
    // Answer lines are only read after the file's own MAX pattern, so a run state of its own
    // gives the same figures; only a pattern that passed carries over to the run. A good
    // file's block shows that pattern and its own place, so it is formatted here; the row
    // of a faulty file may show the pattern of a file before it and is left to its turn.
    ReadFile read;
    RunState run;
    run.sequenceNumber = sequenceNumber(entry);
    FileState file;
    readListedFile(entry, run, file, messages, std::move(opened));
    if (!file.failed && run.pattern) {
      read.block = formatFileBlock(run, file);
    } else {
      read.file = std::make_unique<FileState>(std::move(file));
    }
    read.pattern = run.pattern;
    return read;
  }

  static long sequenceNumber(const AnswerEntry& entry) {
    return static_cast<long>(entry.index) + 1;
  }

  CommandFrame& m_frame;
  TextWriter& m_report;
  const unsigned m_workers;
  RunState m_run;
  FileState m_file;
};

}  // namespace

Outcome runTally(CommandFrame& frame) try {
  BusyCaption busy(frame, Command::Tally);
  if (!busy.held()) return Outcome::Busy;
  const std::string folder = frame.workingFolder();
  const std::string reportName = frame.text(TextBox::Report);
  if (const std::optional<std::string> refusal =
          refuseReportName(reportName, frame.text(TextBox::ClassList))) {
    frame.addMessage(*refusal);
    return Outcome::Failed;
  }
  // The previous report stays in place until the new one is complete.
  TextWriter report(replaceFile(joinPath(folder, reportName)));
  TallyWork work(frame, report);
  const bool allGood = walkAnswerFiles(frame, work);
  report.commit();
  return allGood ? Outcome::Done : Outcome::Faulty;
} catch (...) {  // a failure of the file system or any other: its entry, never an abort
  return reportFailure(frame);
}

}  // namespace shukei
