#pragma once
// What the summary's outputs and its message list share about the survey as a whole: their
// words, and whether the classes get sheets and pages of their own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/SurveyReport.h"

namespace shukei {

// A school has far fewer homerooms; each sheet holds an open scratch file and a chart until
// the workbook is written, which thousands of classes (a folder of every school's files)
// would take beyond the descriptors and memory a run may use, and their pages would make a
// page of tens of megabytes. Beyond it neither the sheets nor the pages are written.
inline constexpr std::size_t kMostClassSheets = 100;

// Whether the survey gets its class sheets and pages: at most kMostClassSheets classes.
bool classSheetsWritten(const SurveyReport& report);

inline constexpr std::string_view kNoGoodFile =
    "集計できる回答ファイルがありません。一覧表とグラフには回答ファイルの状態だけを書きました。";

// "回答ファイル 4、うち問題のあるファイル 1、…": the count of each kind of file.
std::string filesLine(const SurveyReport& report);

// What the reader must be told before the figures: ignored files, a class whose MAX pattern
// stands alone, no good file.
std::vector<std::string> surveyNotes(const SurveyReport& report);

// The text of a fault in every output: the tally's words and where it broke,
// "（5行目、問3、文字「6」）", which is left out when it says nowhere.
std::string faultText(const FileFault& fault);

}  // namespace shukei
