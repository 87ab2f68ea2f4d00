#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "frame/CommandFrame.h"
#include "frame/Outcome.h"
#include "report/QuestionFile.h"
#include "summary/SummaryWorkbook.h"

namespace shukei {

inline constexpr std::string_view kSummaryWorkbookName = "xsummary.xlsx";
inline constexpr std::string_view kSummaryCsvName = "xsummary.csv";
inline constexpr std::string_view kSummaryPageName = "xsummary.html";
// The head of the hidden names the outputs are written under.
inline constexpr std::string_view kStagingMark = ".shukei-staging~";

struct SummaryOptions {
  std::string questions{kDefaultQuestionsName};  // the question file, in the working folder
  bool questionsNamed = false;                   // named by the user: then it must exist
  // The folder of the previous survey to compare with; empty: none, unless previousNamed
  // (the user gave an empty one, which compares nothing and fails the run).
  std::string previous;
  bool previousNamed = false;
  // What stands atop every output (the school and the survey); empty: the folder's name.
  std::string title;
  // Opens the written page (its full path) with the desktop's default application; gives
  // false when nothing could open it. Empty: the page is not opened.
  std::function<bool(const std::string&)> openPage;
  // The rows of a sheet of the workbook: a spreadsheet's, or fewer in a test of a table that
  // goes on in another sheet.
  std::uint32_t sheetRows = 1048576;
  // How the workbook is made: the plain ways only in a test that compares them with these.
  WorkbookWays workbookWays;
  // How long a run waits for another summary of the folder before it gives up.
  std::chrono::milliseconds lockPatience{60'000};
  // Asked while it waits: true gives the wait up at once (a window being closed). Called on
  // the run's thread.
  std::function<bool()> stopWaiting;
};

// The summary (Command4): reads every answer file of the listing, a faulty one reported and
// left out of the figures, and replaces xsummary.xlsx, xsummary.csv and xsummary.html in the
// working folder; they are all kept as they were when one cannot be written, or when a
// previous survey is given and nothing of it can be compared (Outcome::Failed).
Outcome runSummary(CommandFrame& frame, const SummaryOptions& options = {});

}  // namespace shukei
