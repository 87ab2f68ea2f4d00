#include "frame/CommandFailure.h"

#include <new>
#include <string_view>

#include "files/FileError.h"

namespace shukei {
namespace {

// The entry is the head and one reason; a reason with "%" gets the system's detail there.
constexpr std::string_view kStoppedHead = "★★★処理を中止しました：";
constexpr std::string_view kOutOfMemory = "メモリが足りません。";
constexpr std::string_view kUnexpected = "予期しない障害が起きました（%）。";
constexpr std::string_view kNoDetail = "詳細不明";

std::string stopped(std::string_view reason, std::string_view detail = {}) {
  std::string message(kStoppedHead);
  const std::size_t mark = reason.find('%');
  if (mark == std::string_view::npos) return message += reason;
  message += reason.substr(0, mark);
  message += detail;
  message += reason.substr(mark + 1);
  return message;
}

}  // namespace

std::string failureMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const FileError& error) {
    return fileFailureMessage(error);
  } catch (const std::bad_alloc&) {
    return stopped(kOutOfMemory);
  } catch (const std::exception& error) {
    return stopped(kUnexpected, error.what());
  } catch (...) {
    return stopped(kUnexpected, kNoDetail);
  }
}

Outcome reportFailure(CommandFrame& frame) noexcept {
  try {
    frame.addMessage(failureMessage(std::current_exception()));
  } catch (...) {
    // With no memory left even for the entry, the outcome alone tells of the failure.
  }
  return Outcome::Failed;
}

}  // namespace shukei
