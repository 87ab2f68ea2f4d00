/*
 * Counts the matching entries in one pass, then finds them again lazily, holding a sliding window
 * of them.
 */
#include "walk/AnswerEntries.h"

#include "answers/Rules.h"
#include "frame/Listing.h"
#include "text/Text.h"

namespace shukei {

AnswerEntries::AnswerEntries(const CommandFrame& frame)
    : m_frame(frame), m_folder(frame.workingFolder()) {
  const std::size_t entries = frame.entryCount();
  for (std::size_t index = 0; index < entries; ++index) {
    if (isAnswerFileName(lowerAscii(frame.entryName(index)))) ++m_count;
  }
}

const AnswerEntry& AnswerEntries::at(std::size_t k) {
  // k must be below count(), since nothing else ends this scan.
  while (m_first + m_held.size() <= k) {
    std::string listed = m_frame.entryName(m_nextIndex);
    std::string lowered = lowerAscii(listed);
    const std::size_t index = m_nextIndex++;
    if (!isAnswerFileName(lowered)) continue;
    std::string path = joinPath(m_folder, listed);
    m_held.push_back({index, std::move(listed), std::move(lowered), std::move(path)});
  }
  // After three drops, k = 5 is m_held[2].
  return m_held[k - m_first];
}

void AnswerEntries::dropBefore(std::size_t k) {
  // Stops when none is held, so m_first never runs past the entries found so far.
  while (m_first < k && !m_held.empty()) {
    m_held.pop_front();
    ++m_first;
  }
}

}  // namespace shukei
