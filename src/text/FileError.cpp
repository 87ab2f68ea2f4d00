/*
 * Turns an action and an error number into text, in two layouts that share one phrase and one
 * reason: what() when a FileError is made, and the message-list entry later from the fields it
 * stored.
 */
#include "text/FileError.h"

#include <cstring>

namespace shukei {
namespace {

// What the system finds wrong itself, where no errno says it.
constexpr std::string_view kNotRegularFileReason = "通常のファイルではありません";
constexpr std::string_view kWorkEndedReason =
    "作成中に異常終了しました。メモリが足りない可能性があります";

std::string_view actionText(FileError::Action action) {
  switch (action) {
    case FileError::Action::Open:
      return "を開けません";
    case FileError::Action::Create:
      return "を作成できません";
    case FileError::Action::Read:
      return "を読み込めません";
    case FileError::Action::Write:
      return "に書き込めません";
    case FileError::Action::List:
      return "の一覧を読み込めません";
  }
  return "を扱えません";
}

std::string whatText(FileError::Action action, const std::string& path, int errorNumber) {
  return path + ": " + failureReason(errorNumber) + " (" + std::string(actionText(action)) + ")";
}

}  // namespace

// Our own two numbers are tested first: they are negative, which no errno value is, so strerror
// has no reason to give for them.
std::string failureReason(int errorNumber) {
  if (errorNumber == kNotRegularFile) return std::string(kNotRegularFileReason);
  if (errorNumber == kWorkEnded) return std::string(kWorkEndedReason);
  return std::strerror(errorNumber);
}

// The base class is initialised first, so whatText still reads path before it is moved into
// m_path.
FileError::FileError(Action action, std::string path, int errorNumber)
    : std::runtime_error(whatText(action, path, errorNumber)),
      m_action(action),
      m_path(std::move(path)),
      m_errorNumber(errorNumber) {}

std::string fileFailureMessage(const FileError& error) {
  return "★★★ファイル「" + error.path() + "」" + std::string(actionText(error.action())) + "（" +
         failureReason(error.errorNumber()) + "）";
}

}  // namespace shukei
