#include "walk/AnswerEntries.h"

#include "answers/Rules.h"
#include "answers/Text.h"

namespace shukei {

std::vector<AnswerEntry> answerEntries(const CommandFrame& frame) {
  std::vector<AnswerEntry> entries;
  const std::size_t count = frame.entryCount();
  for (std::size_t index = 0; index < count; ++index) {
    std::string listed = frame.entryName(index);
    if (isAnswerFileName(lowerAscii(listed))) entries.push_back({index, std::move(listed)});
  }
  return entries;
}

}  // namespace shukei
