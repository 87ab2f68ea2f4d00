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

// A faulty class in place of its figures: "集計から除外: b12.txt 17行目 …" with the tally's
// words and where the file broke.
std::string faultyClassText(const SurveyFile& file);
// "5 / 6 クラス": the classes a grade or whole counts of all its classes.
std::string countedText(const Unit& unit);
// "除外: 1年2組（b12.txt）、…" for a grade or whole that leaves classes out; empty otherwise.
std::string leftOutText(const Unit& unit);

// Beside a reversed question wherever its share or chart is shown.
inline constexpr std::string_view kReversedWords = "逆転項目: 小さい数字ほど良い";

inline constexpr std::string_view kWarning = "警告: ";
inline constexpr std::string_view kNoPreviousFolder =
    "★★★前回の集計のフォルダ（--previous）が空です。前回の回答ファイルのあるフォルダを指定して"
    "ください。集計のまとめは作っていません。";
// What could not be compared with the previous survey: classes of either year without a
// partner, a class twice last year, questions whose maximum changed. Empty without one.
std::vector<std::string> comparisonNotes(const SurveyReport& report);
// The notes the outputs show: surveyNotes, then comparisonNotes.
std::vector<std::string> outputNotes(const SurveyReport& report);
// Why nothing of the previous survey in folder can be compared, the run failing.
std::string nothingComparable(const SurveyReport& report, std::string_view folder);
// "1年" for "2年": last year's name of a grade's pupils; empty for the first grade.
std::string cohortGradeName(std::string_view grade);
// The heading of the cohort's figures: last year's grade before.
inline constexpr std::string_view kCohortRule =
    "同学年の前年: 各学年を前回の一つ下の学年（同じ生徒の 1 年前）と比べます。";

}  // namespace shukei
