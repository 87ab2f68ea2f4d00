#include "summary/Summary.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>

#include "answers/Rules.h"
#include "files/ReplacedFile.h"
#include "files/ReplacedSet.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/FolderFrame.h"
#include "frame/Listing.h"
#include "process/ApartWork.h"
#include "report/Collect.h"
#include "report/Questions.h"
#include "summary/SummaryCsv.h"
#include "summary/SummaryLock.h"
#include "summary/SummaryPage.h"
#include "summary/SummaryTexts.h"
#include "summary/SummaryWorkbook.h"
#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kCreated = "xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。";
constexpr std::string_view kNotOpened =
    "xsummary.html を開けるアプリケーションがありません。ファイルの場所: ";
constexpr std::string_view kWaitingForAnother =
    "この作業フォルダの集計のまとめを書いている別の実行が終わるのを待っています。";
constexpr std::string_view kGaveUpWaiting =
    "★★★この作業フォルダの集計のまとめを書いている別の実行が%秒たっても終わらないため、"
    "待つのをやめました。xsummary.xlsx、xsummary.csv、xsummary.html は前のままです。";
constexpr std::string_view kWaitStopped =
    "★★★別の実行を待っている間に中止されたため、集計のまとめを作成しませんでした。"
    "xsummary.xlsx、xsummary.csv、xsummary.html は前のままです。";
constexpr std::string_view kInterruptedCompleted =
    "前回途中で終わった集計のまとめの置き換えを最後まで済ませました（xsummary.xlsx、"
    "xsummary.csv、xsummary.html はその実行のものです）。";
constexpr std::string_view kInterruptedUndone =
    "前回途中で終わった集計のまとめの置き換えを取り消し、その前の xsummary.xlsx、xsummary.csv、"
    "xsummary.html に戻しました。";
constexpr std::string_view kPreviousKept =
    "。前の xsummary.xlsx、xsummary.csv、xsummary.html をそのまま残しました。";
constexpr std::string_view kNoneMade =
    "。xsummary.xlsx、xsummary.csv、xsummary.html はどれも作成していません。";
constexpr std::string_view kLeftMidway =
    "。置き換えが途中で止まりました。次に集計のまとめを作成するとき、初めにこれを整えます。";
constexpr std::string_view kNoMemory =
    "★★★メモリが足りないため、xsummary.xlsx、xsummary.csv、xsummary.html を作成できません";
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

// The three outputs: their names, the marks of the hidden names they are staged and kept
// under (which no user would choose, so that a leftover of a killed run is known for certain),
// and the record of a replacement under way.
ReplacedSet outputSet(const std::string& folder) {
  return ReplacedSet({folder,
                      {std::string(kSummaryWorkbookName), std::string(kSummaryCsvName),
                       std::string(kSummaryPageName)},
                      std::string(kStagingMark),
                      ".shukei-kept~",
                      ".shukei-record~xsummary"});
}

// What ended the workbook's writing, as a code the child process can give: the action in the
// high bits, the error number below.
constexpr int kActionShift = 16;

int workbookCode(const std::function<void()>& write) {
  try {
    write();
    return 0;
  } catch (const FileError& error) {
    const int number = error.errorNumber() > 0 ? error.errorNumber() : EIO;
    return (static_cast<int>(error.action()) << kActionShift) | number;
  } catch (const std::bad_alloc&) {
    return (static_cast<int>(FileError::Action::Create) << kActionShift) | ENOMEM;
  } catch (...) {
    return (static_cast<int>(FileError::Action::Write) << kActionShift) | EIO;
  }
}

// The address space the workbook's writing takes beyond what the run holds, measured at
// about 16 MiB (a thread's stack, the deflation's buffers, a sheet's row), with room to spare:
// without it the library would run out of memory midway, where it crashes.
constexpr std::size_t kWorkbookRoom = std::size_t{20} << 20;

[[noreturn]] void workbookFailed(int code, const std::string& path) {
  if (code == kEndedAbruptly) throw FileError(FileError::Action::Create, path, kWorkEnded);
  if (code == kNoRoom) throw FileError(FileError::Action::Create, path, ENOMEM);
  const auto action = static_cast<FileError::Action>(code >> kActionShift);
  throw FileError(action, path, code & ((1 << kActionShift) - 1));
}

// Runs write, a failed allocation told as one of the output at path.
template <typename Write>
void writeNaming(const std::string& path, Write write) {
  try {
    write();
  } catch (const std::bad_alloc&) {
    throw FileError(FileError::Action::Create, path, ENOMEM);
  }
}

void writeOutputs(const SurveyReport& report, const std::string& folder,
                  const SummaryOptions& options) {
  constexpr auto kReplace = ReplacedFile::Placing::Replace;
  ReplacedFile workbook(joinPath(folder, kSummaryWorkbookName), kReplace, kStagingMark);
  ReplacedFile csv(joinPath(folder, kSummaryCsvName), kReplace, kStagingMark);
  ReplacedFile page(joinPath(folder, kSummaryPageName), kReplace, kStagingMark);
  // The library's scratch files go to the system's folder for them: each has a name for a
  // moment before it is unlinked, and a signal in that moment would leave it behind, which
  // must never happen in the survey folder.
  const std::string scratch = std::filesystem::temp_directory_path().string();
  // The workbook takes longest (the library deflates every sheet on one thread): it is
  // written beside the other two, all three reading the same survey, and deflated at zlib's
  // fastest level where the build can ask for it (MemberDeflation.h). It is written apart, in
  // a child process where one can be made: the library crashes where memory runs out instead
  // of failing, and prints its own lines on standard error.
  {
    ApartWork book(
        [&report, &workbook, &scratch, &options] {
          return workbookCode([&] {
            writeSummaryWorkbook(report, workbook, scratch, options.workbookWays,
                                 options.sheetRows);
          });
        },
        kWorkbookRoom);
    writeNaming(csv.path(), [&] { writeSummaryCsv(report, csv); });
    writeNaming(page.path(), [&] { writeSummaryPage(report, page); });
    // Synced while the workbook is still being made, not after it.
    csv.finish();
    page.finish();
    if (const int code = book.wait()) workbookFailed(code, workbook.path());
  }
  outputSet(folder).replace({&workbook, &csv, &page});
}

bool anyOutputAt(const std::string& folder) {
  for (const std::string_view name : {kSummaryWorkbookName, kSummaryCsvName, kSummaryPageName}) {
    if (existsAt(kCurrentFolder, joinPath(folder, name))) return true;
  }
  return false;
}

std::string gaveUpMessage(std::chrono::milliseconds patience) {
  std::string message(kGaveUpWaiting);
  const auto seconds = std::max<long long>(1, (patience.count() + 999) / 1000);
  message.replace(message.find('%'), 1, std::to_string(seconds));
  return message;
}

// Takes the folder's turn and first finishes what a killed run left; false when the wait
// was given up, which it has said.
bool takeTurn(CommandFrame& frame, const std::string& folder, const SummaryOptions& options,
              std::optional<SummaryLock>& lock) {
  lock.emplace(
      folder,
      [&frame] {
        frame.addMessage(kWaitingForAnother);
        frame.showMessagesNow();
      },
      options.lockPatience, options.stopWaiting);
  if (lock->timedOut()) {
    frame.addMessage(lock->stopped() ? std::string(kWaitStopped)
                                     : gaveUpMessage(options.lockPatience));
    return false;
  }
  if (!lock->held()) return true;
  const ReplacedSet set = outputSet(folder);
  switch (set.recover()) {
    case ReplacedSet::Recovery::Completed:
      frame.addMessage(kInterruptedCompleted);
      break;
    case ReplacedSet::Recovery::Undone:
      frame.addMessage(kInterruptedUndone);
      break;
    case ReplacedSet::Recovery::None:
      break;
  }
  set.removeLeftovers();
  return true;
}

// Memory that ran out anywhere (reading the files, computing the report): what could not be
// made, and what stands.
Outcome reportNoMemory(CommandFrame& frame) noexcept {
  try {
    frame.addMessage(std::string(kNoMemory) + "（" + failureReason(ENOMEM) + "）" +
                     std::string(anyOutputAt(frame.workingFolder()) ? kPreviousKept : kNoneMade));
    return Outcome::Failed;
  } catch (...) {
    return reportFailure(frame);  // with no memory even for these words, the shorter entry
  }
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
  std::optional<SummaryLock> lock;
  if (!takeTurn(frame, folder, options, lock)) return Outcome::Failed;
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
  try {
    writeOutputs(report, folder, options);
  } catch (const SetNotReplaced& error) {
    std::string message = fileFailureMessage(error);
    if (!error.previousStands()) {
      message += kLeftMidway;
    } else {
      message += anyOutputAt(folder) ? kPreviousKept : kNoneMade;
    }
    frame.addMessage(message);
    return Outcome::Failed;
  } catch (const FileError& error) {  // before any was put in place: the set stands whole
    frame.addMessage(fileFailureMessage(error) +
                     std::string(anyOutputAt(folder) ? kPreviousKept : kNoneMade));
    return Outcome::Failed;
  }
  lock.reset();
  // With nothing to summarise the files say so; no "created" promises a summary.
  if (!report.classes.empty()) frame.addMessage(kCreated);
  const std::string page = joinPath(folder, kSummaryPageName);
  if (options.openPage && !options.openPage(page)) frame.addMessage(std::string(kNotOpened) + page);
  // A file that could not be read fails the run, as in the export; the others still count.
  if (survey.anyUnreadable()) return Outcome::Failed;
  if (survey.anyFaulty()) return Outcome::Faulty;
  return report.classes.empty() ? Outcome::Failed : Outcome::Done;
} catch (const std::bad_alloc&) {
  return reportNoMemory(frame);
} catch (...) {  // a failure of the file system or any other: its entry, never an abort
  return reportFailure(frame);
}

}  // namespace shukei
