#include "walk/AnswerEntries.h"

#include "answers/Rules.h"
#include "frame/Listing.h"

namespace shukei {

std::vector<AnswerEntry> answerEntries(const CommandFrame& frame) {
  std::vector<AnswerEntry> entries;
  const std::string folder = frame.workingFolder();
  const std::size_t count = frame.entryCount();
  for (std::size_t index = 0; index < count; ++index) {
    std::string listed = frame.entryName(index);
    std::string lowered = lowerAscii(listed);
    if (!isAnswerFileName(lowered)) continue;
    std::string path = joinPath(folder, listed);
    entries.push_back({index, std::move(listed), std::move(lowered), std::move(path)});
  }
  return entries;
}

}  // namespace shukei
