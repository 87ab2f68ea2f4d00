#include "tally/Tally.h"

#include <optional>
#include <string>
#include <vector>

#include "answers/AnswerEntries.h"
#include "answers/FieldReader.h"
#include "answers/Rules.h"
#include "answers/Text.h"
#include "answers/TextWriter.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/FileError.h"
#include "frame/Listing.h"
#include "frame/MessageLog.h"
#include "frame/ReadAhead.h"
#include "tally/TallyFile.h"
#include "tally/TallyReport.h"
#include "tally/TallyState.h"

namespace shukei {
namespace {

// A report name is refused before any file is touched when writing it would empty an
// answer file, or when it names no file inside the working folder.
constexpr std::string_view kRefusalHead = "★★★集計結果のファイル名「";
constexpr std::string_view kAnswerFileRefusal =
    "」は回答ファイルの名前です。回答ファイルを上書きしないよう、集計を中止しました。";
constexpr std::string_view kUnusableRefusal =
    "」は使えません。作業フォルダの中のファイル名を指定してください。集計を中止しました。";

std::optional<std::string> refuseReportName(const std::string& name) {
  std::string_view reason;
  if (isAnswerFileName(lowerAscii(name))) {
    reason = kAnswerFileRefusal;
  } else if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    reason = kUnusableRefusal;
  } else {
    return std::nullopt;
  }
  std::string message(kRefusalHead);
  message += name;
  message += reason;
  return message;
}

// Reads one answer file for the tally: its name into the message list, then the file.
// Opened under its listed name, which a case-sensitive file system needs; shown lowered.
void readListedFile(const std::string& folder, const std::string& listed, RunState& run,
                    FileState& file, MessageList& messages) {
  file.reset(lowerAscii(listed));
  messages.addMessage(file.fileName);
  FieldReader reader = FieldReader::openFile(joinPath(folder, listed));
  readAnswerFile(reader, run, file, messages);
}  // the answer file is closed before its rows are written

// An answer file read ahead of its turn, with everything reading it gave.
struct ReadFile {
  bool deferred = false;  // too large to read ahead: read in its turn
  FileState file;
  std::optional<Pattern> pattern;  // when its MAX pattern passed
  MessageLog messages;
  std::optional<FileError> failure;

  static ReadFile inTurn() {
    ReadFile read;
    read.deferred = true;
    return read;
  }
};

ReadFile readAhead(const std::string& folder, const std::string& listed) {
  if (!fitsReadAhead(joinPath(folder, listed))) return ReadFile::inTurn();
  ReadFile read;
  // Answer lines are only read after the file's own MAX pattern, so a run state of its own
  // gives the same figures; only a pattern that passed carries over to the run.
  RunState run;
  try {
    readListedFile(folder, listed, run, read.file, read.messages);
  } catch (const FileError& error) {
    read.failure = error;
  }
  if (run.positionCount) read.pattern = run.pattern;
  return read;
}

// Brings the file's turn about: what was read ahead is shown and carried over as if it had
// been read now; a deferred file is read now.
void takeTurn(ReadFile read, const std::string& folder, const std::string& listed, RunState& run,
              FileState& file, CommandFrame& frame) {
  if (read.deferred) {
    readListedFile(folder, listed, run, file, frame);
    return;
  }
  read.messages.replayInto(frame);
  if (read.failure) throw *read.failure;
  file = std::move(read.file);
  if (read.pattern) {
    run.pattern = *read.pattern;
    run.positionCount = read.pattern->count;
  }
}

// Walks the listing once; gives false when the run stopped at a faulty answer file.
bool tallyListing(CommandFrame& frame, const std::string& folder, TextWriter& report) {
  const std::vector<AnswerEntry> entries = answerEntries(frame);
  ReadAhead<ReadFile> ahead(entries.size(), [&folder, &entries](std::size_t k) {
    return readAhead(folder, entries[k].listed);
  });
  RunState run;
  FileState file;
  const std::size_t count = frame.entryCount();
  auto next = entries.begin();
  for (std::size_t index = 0; index < count; ++index) {
    run.sequenceNumber = static_cast<long>(index) + 1;
    frame.selectEntry(index);
    if (next == entries.end() || next->index != index) continue;
    takeTurn(ahead.readsAhead() ? ahead.take() : ReadFile::inTurn(), folder, next->listed, run,
             file, frame);
    ++next;
    if (!reportStep(report, run, file, frame)) return false;
  }
  return true;
}

}  // namespace

Outcome runTally(CommandFrame& frame) try {
  BusyCaption busy(frame, Command::Tally);
  if (!busy.held()) return Outcome::Busy;
  const std::string folder = frame.workingFolder();
  const std::string reportName = frame.text(TextBox::Report);
  if (const std::optional<std::string> refusal = refuseReportName(reportName)) {
    frame.addMessage(*refusal);
    return Outcome::Failed;
  }
  try {
    // The previous report stays in place until the new one is complete.
    TextWriter report(replaceFile(joinPath(folder, reportName)));
    const bool allGood = tallyListing(frame, folder, report);
    report.commit();
    return allGood ? Outcome::Done : Outcome::Faulty;
  } catch (const FileError& error) {
    frame.addMessage(fileFailureMessage(error));
    return Outcome::Failed;
  }
} catch (...) {
  return reportFailure(frame);  // no run ends in an abort, whatever failed
}

}  // namespace shukei
