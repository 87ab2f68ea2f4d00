#include "tally/Tally.h"

#include <optional>
#include <string>

#include "answers/FieldReader.h"
#include "answers/Rules.h"
#include "answers/Text.h"
#include "answers/TextWriter.h"
#include "frame/BusyCaption.h"
#include "frame/FileError.h"
#include "frame/Listing.h"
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

// Walks the listing once; gives false when the run stopped at a faulty answer file.
bool tallyListing(CommandFrame& frame, const std::string& folder, TextWriter& report) {
  RunState run;
  FileState file;
  const std::size_t count = frame.entryCount();
  for (std::size_t index = 0; index < count; ++index) {
    run.sequenceNumber = static_cast<long>(index) + 1;
    frame.selectEntry(index);
    // Opened under its listed name, which a case-sensitive file system needs; shown lowered.
    const std::string listed = frame.selectedName();
    file.reset(lowerAscii(listed));
    if (!isAnswerFileName(file.fileName)) continue;
    frame.addMessage(file.fileName);
    {
      FieldReader reader = FieldReader::openFile(joinPath(folder, listed));
      readAnswerFile(reader, run, file, frame);
    }  // the answer file is closed before its rows are written
    if (!reportStep(report, run, file, frame)) return false;
  }
  return true;
}

}  // namespace

Outcome runTally(CommandFrame& frame) {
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
}

}  // namespace shukei
