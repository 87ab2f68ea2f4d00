#include "tally/ReportName.h"

#include <string_view>

#include "answers/Rules.h"
#include "frame/Defaults.h"
#include "frame/Listing.h"
#include "text/FoldedName.h"
#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kRefusalHead = "★★★集計結果のファイル名「";
constexpr std::string_view kAnswerFileRefusal =
    "」は回答ファイルの名前です。回答ファイルを上書きしないよう、集計を中止しました。";
constexpr std::string_view kClassListRefusal =
    "」はクラス一覧の名前です。クラス一覧を上書きしないよう、集計を中止しました。";
constexpr std::string_view kExportRefusal =
    "」は書き出しファイルの名前です。書き出しファイルを上書きしないよう、集計を中止しました。";
constexpr std::string_view kQuestionsRefusal =
    "」は設問ファイルの名前です。設問ファイルを上書きしないよう、集計を中止しました。";
constexpr std::string_view kSummaryRefusal =
    "」は集計のまとめのファイル名です。集計のまとめを上書きしないよう、集計を中止しました。";
constexpr std::string_view kUnusableRefusal =
    "」は使えません。作業フォルダの中のファイル名を指定してください。集計を中止しました。";

// The files of fixed names that other commands keep, and the words that refuse each.
struct KeptName {
  std::string_view name;
  std::string_view refusal;
};
constexpr KeptName kKeptNames[] = {
    {kExportName, kExportRefusal},      {"xquestions.txt", kQuestionsRefusal},
    {"xsummary.xlsx", kSummaryRefusal}, {"xsummary.csv", kSummaryRefusal},
    {"xsummary.html", kSummaryRefusal},
};

std::string_view refusalReason(const std::string& name, const std::string& classListName) {
  // Compared as a file system that ignores letter case, or drops a trailing dot or space,
  // would take the name, so that it cannot be led to the same file under another spelling.
  const std::string folded = foldedFileName(name);
  if (isAnswerFileName(folded)) return kAnswerFileRefusal;
  if (!isPlainName(name) || !isPlainName(folded)) return kUnusableRefusal;
  if (folded == foldedFileName(classListName)) return kClassListRefusal;
  for (const KeptName& kept : kKeptNames) {
    if (folded == kept.name) return kept.refusal;
  }
  return {};
}

}  // namespace

std::optional<std::string> refuseReportName(const std::string& reportName,
                                            const std::string& classListName) {
  const std::string_view reason = refusalReason(reportName, classListName);
  if (reason.empty()) return std::nullopt;
  std::string message(kRefusalHead);
  message += reportName;
  message += reason;
  return message;
}

}  // namespace shukei
