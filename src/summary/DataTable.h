#pragma once
// The data table of the summary, the same in the workbook's "data" sheet and in
// xsummary.csv: one row per good answer file and question, in listing order, then per group
// one row per grade and question ("grade", class "1年") and one per question with the sums
// over the group ("total", class "全体").

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "report/SurveyReport.h"
#include "xlsx/Cell.h"

namespace shukei {

// Readers rely on the columns' order: a new one only ever goes at the end. The cohort's two
// (a grade beside last year's grade before it) are filled in grade rows only.
inline constexpr std::array<std::string_view, 28> kDataColumns = {"scope",
                                                                  "group",
                                                                  "file",
                                                                  "class",
                                                                  "title",
                                                                  "teacher",
                                                                  "pattern",
                                                                  "question",
                                                                  "max",
                                                                  "answered",
                                                                  "no_answer",
                                                                  "mean",
                                                                  "sd",
                                                                  "median",
                                                                  "count_1",
                                                                  "count_2",
                                                                  "count_3",
                                                                  "count_4",
                                                                  "count_5",
                                                                  "count_6",
                                                                  "count_7",
                                                                  "count_8",
                                                                  "count_9",
                                                                  "positive",
                                                                  "previous_mean",
                                                                  "change",
                                                                  "cohort_previous_mean",
                                                                  "cohort_change"};

// The same columns as the workbook's data sheet heads them, in Japanese like its other sheets
// (the CSV keeps the names above: readers rely on them).
inline constexpr std::array<std::string_view, kDataColumns.size()> kDataHeadings = {
    "区分",
    "グループ",
    "ファイル",
    "クラス",
    "調査名",
    "担任",
    "MAX",
    "設問",
    "最大値",
    "回答数",
    "無回答",
    "平均",
    "標準偏差",
    "中央値",
    "1の数",
    "2の数",
    "3の数",
    "4の数",
    "5の数",
    "6の数",
    "7の数",
    "8の数",
    "9の数",
    "肯定的回答率",
    "前回の平均",
    "変化",
    "前年（一つ下の学年）の平均",
    "前年（一つ下の学年）からの変化"};

// Calls row for every row of the data table, in order, column names not included.
void forEachDataRow(const SurveyReport& report, const std::function<void(Row)>& row);

// The columns of the "files" table and its row for a file: "blank" counts the blank
// sheets, "reason" says why an ignored file is not read.
inline constexpr std::array<std::string_view, 12> kFileColumns = {
    "file",   "class", "title",    "teacher",   "pattern", "respondents",
    "status", "line",  "question", "character", "blank",   "reason"};
// The same columns as the workbook heads them.
inline constexpr std::array<std::string_view, 12> kFileHeadings = {
    "ファイル", "クラス", "調査名", "担任", "MAX",  "人数",
    "状態",     "行",     "設問",   "文字", "白紙", "理由"};
inline constexpr std::string_view kGoodStatus = "ok";
inline constexpr std::string_view kIgnoredStatus = "対象外";
inline constexpr std::string_view kIgnoredReason =
    "ファイル名の先頭が a, b, c, d, e, m, s のどれでもないため、どのコマンドも読みません";
// Why an ignored file is not read, with what its name would need to be read.
std::string_view ignoredReason(const FileEntry& entry);
std::array<Cell, kFileColumns.size()> fileRow(const FileEntry& entry);

// A number as plain decimal text with at most 15 significant digits, no exponent and no
// trailing zeros: 7/3 gives "2.33333333333333", 4.0 gives "4".
std::string numberText(double x);

// A number rounded to two decimals: "3.57", "4.00".
std::string twoDecimals(double x);

}  // namespace shukei
