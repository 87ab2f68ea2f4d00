#include "tally/ReportName.h"

#include <string_view>

#include "answers/Rules.h"
#include "frame/Defaults.h"
#include "frame/Listing.h"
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
constexpr std::string_view kUnusableRefusal =
    "」は使えません。作業フォルダの中のファイル名を指定してください。集計を中止しました。";

std::string_view refusalReason(const std::string& name, const std::string& classListName) {
  // Letter case is ignored as in the name test, so that a file system that ignores it too
  // cannot be led to the same file under another spelling.
  const std::string lowered = lowerAscii(name);
  if (isAnswerFileName(lowered)) return kAnswerFileRefusal;
  if (!isPlainName(name)) return kUnusableRefusal;
  if (lowered == lowerAscii(classListName)) return kClassListRefusal;
  if (lowered == kExportName) return kExportRefusal;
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
