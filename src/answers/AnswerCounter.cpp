/*
 * Answers reach the position counts by two routes: pieces of a line are counted as the rules read
 * them, while layout lines gather in batches that arrive only on a flush.
 */
#include "answers/AnswerCounter.h"

namespace shukei {

std::optional<Stop> AnswerCounter::readPiece(std::string_view piece, bool last) {
  std::optional<Stop> broken =
      readAnswerPiece(piece, m_pattern, m_position,
                      [&counts = m_counts](int p, std::uint8_t a) { counts.count(p, a); });
  if (!broken && last) broken = endAnswerLine(m_position, m_pattern, piece.size());
  // Reset after a broken rule too, or the next line would start at a leftover position.
  if (broken || last) m_position = 0;
  return broken;
}

TakenRun AnswerCounter::takeLines(std::string_view text) {
  TakenRun taken;
  // Three lines in layout 0, then two in layout 1, bring taken.lines to 3, then 5; a pass where
  // neither layout takes a line ends the loop.
  for (bool moved = true; moved;) {
    moved = false;
    // A line that fits both layouts is counted alike in either.
    for (std::size_t k = 0; k < m_batches.size(); ++k) {
      const TakenRun run =
          takeLayoutLines(text.substr(taken.bytes), m_pattern.layouts[k], m_batches[k]);
      if (m_batches[k].count == LayoutBatch::kMostLines) flush(k);
      if (run.lines == 0) continue;
      taken.lines += run.lines;
      taken.bytes += run.bytes;
      moved = true;
      break;
    }
  }
  return taken;
}

void AnswerCounter::flush() {
  for (std::size_t k = 0; k < m_batches.size(); ++k) flush(k);
}

void AnswerCounter::flush(std::size_t layout) {
  flushBatch(m_batches[layout], m_pattern.layouts[layout], m_pattern.count,
             [&counts = m_counts](int p, std::uint8_t v, std::uint8_t n) { counts.add(p, v, n); });
}

}  // namespace shukei
