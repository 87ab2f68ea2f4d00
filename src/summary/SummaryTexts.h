#pragma once
// The words the summary's outputs and its message list share about the survey as a whole.

#include <string>
#include <string_view>
#include <vector>

#include "report/SurveyReport.h"

namespace shukei {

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
