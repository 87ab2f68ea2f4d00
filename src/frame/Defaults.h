#pragma once
// The texts that the window starts with, and the command line's defaults.

#include <string_view>

namespace shukei {

inline constexpr std::string_view kDefaultReportName = "xdata.csv";          // Text1
inline constexpr std::string_view kDefaultClassListName = "xclasses.txt";    // Text2
inline constexpr std::string_view kDefaultPattern = "555-555-555-555-5555";  // Text3
inline constexpr std::string_view kExportName = "xdata.txt";

inline constexpr std::string_view kTallyCaption = "ファイルの集計結果を↓に格納";      // Command1
inline constexpr std::string_view kTemplatesCaption = "↓で指定されるファイルを作成";  // Command2
inline constexpr std::string_view kExportCaption = "集計db → xdata.txt";              // Command3
inline constexpr std::string_view kSummaryCaption = "一覧表とグラフを作成";           // Command4

}  // namespace shukei
