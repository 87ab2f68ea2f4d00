#include "summary/Summary.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "answers/Rules.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/FolderFrame.h"
#include "frame/Listing.h"
#include "process/SideWork.h"
#include "report/Collect.h"
#include "report/Questions.h"
#include "summary/SummaryCsv.h"
#include "summary/SummaryLock.h"
#include "summary/SummaryPage.h"
#include "summary/SummaryTexts.h"
#include "summary/SummaryWorkbook.h"
#include "text/ReplacedFile.h"
#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kCreated = "xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。";
constexpr std::string_view kNotOpened =
    "xsummary.html を開けるアプリケーションがありません。ファイルの場所: ";
constexpr std::string_view kWaitingForAnother =
    "この作業フォルダの集計のまとめを書いている別の実行が終わるのを待っています。";
constexpr std::string_view kBadQuestionsName =
    "★★★設問ファイル名「%」は使えません。作業フォルダの中のファイル名を指定してください。";

// The entry of a faulty file: its name, the tally's words, and where it broke; one line
// whatever the name holds.
std::string faultMessage(const SurveyFile& file) {
  const FileFault& fault = *file.fault;
  // A file that cannot be read gets the file system's entry, which names it already.
  if (fault.unreadable) return escapeControls(fault.message);
  return escapeControls(file.name + ": " + faultText(fault));
}

void writeOutputs(const SurveyReport& report, const std::string& folder,
                  const SummaryOptions& options) {
  constexpr auto kReplace = ReplacedFile::Placing::Replace;
  ReplacedFile workbook(joinPath(folder, kSummaryWorkbookName), kReplace);
  ReplacedFile csv(joinPath(folder, kSummaryCsvName), kReplace);
  ReplacedFile page(joinPath(folder, kSummaryPageName), kReplace);
  // The library's scratch files go to the system's folder for them: each has a name for a
  // moment before it is unlinked, and a signal in that moment would leave it behind, which
  // must never happen in the survey folder.
  const std::string scratch = std::filesystem::temp_directory_path().string();
  // The workbook takes longest (the library deflates every sheet on one thread): it is
  // written beside the other two, all three reading the same survey, and deflated at zlib's
  // fastest level where the build can ask for it (MemberDeflation.h).
  SideWork book([&report, &workbook, &scratch, &options] {
    writeSummaryWorkbook(report, workbook, scratch, options.workbookWays, options.sheetRows);
  });
  writeSummaryCsv(report, csv);
  writeSummaryPage(report, page);
  book.wait();
  commitAll({&workbook, &csv, &page});
}

// The last name of a folder's path, "/" for the root.
std::string folderName(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  const std::string name = path.filename().string();
  return name.empty() ? folder : name;
}

// The local date, "2026年12月31日".
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
         std::to_string(local.tm_mday) + "日";
}

Outcome failWith(CommandFrame& frame, const std::string& message) {
  frame.addMessage(message);
  return Outcome::Failed;
}

}  // namespace

Outcome runSummary(CommandFrame& frame, const SummaryOptions& options) try {
  BusyCaption busy(frame, Command::Summary);
  if (!busy.held()) return Outcome::Busy;
  if (!isPlainName(options.questions)) {
    std::string message(kBadQuestionsName);
    message.replace(message.find('%'), 1, options.questions);
    frame.addMessage(message);
    return Outcome::Failed;
  }
  const std::string folder = frame.workingFolder();
  std::vector<std::string> questions =
      readQuestions(joinPath(folder, options.questions), options.questionsNamed);
  // The question file given is the tool's own, never a skipped file.
  Survey survey = collectSurvey(frame, {options.questions});
  survey.questions = questionsOf(questions);
  if (survey.questions.size() > static_cast<std::size_t>(kMaxPositions)) {
    survey.questions.resize(static_cast<std::size_t>(kMaxPositions));
  }
  for (const SurveyFile& file : survey.files) {
    if (file.fault) frame.addMessage(faultMessage(file));
  }
  std::optional<Survey> previous;
  if (!options.previous.empty() || options.previousNamed) {
    // Its faults were told when it was summarised: only its figures count here.
    if (options.previous.empty()) return failWith(frame, std::string(kNoPreviousFolder));
    FolderFrame old(options.previous);
    previous = collectSurvey(old);
  }
  SurveyReport report = reportOf(survey, previous ? &*previous : nullptr);
  report.heading = options.title.empty() ? folderName(folder) : options.title;
  report.madeOn = today();
  // Nothing compared is no comparison: the set already there stays as it was.
  if (previous && report.comparison.comparedClasses == 0) {
    return failWith(frame, nothingComparable(report, options.previous));
  }
  for (const std::string& note : surveyNotes(report)) frame.addMessage(note);
  for (const std::string& note : comparisonNotes(report)) {
    frame.addDiagnostic(std::string(kWarning) + note);
  }
  {
    const SummaryLock lock(folder, [&frame] { frame.addMessage(kWaitingForAnother); });
    lock.removeStaleStaging();
    writeOutputs(report, folder, options);
  }
  // With nothing to summarise the files say so; no "created" promises a summary.
  if (!report.classes.empty()) frame.addMessage(kCreated);
  const std::string page = joinPath(folder, kSummaryPageName);
  if (options.openPage && !options.openPage(page)) frame.addMessage(std::string(kNotOpened) + page);
  // A file that could not be read fails the run, as in the export; the others still count.
  if (survey.anyUnreadable()) return Outcome::Failed;
  if (survey.anyFaulty()) return Outcome::Faulty;
  return report.classes.empty() ? Outcome::Failed : Outcome::Done;
} catch (...) {  // a failure of the file system or any other: its entry, never an abort
  return reportFailure(frame);
}

}  // namespace shukei
