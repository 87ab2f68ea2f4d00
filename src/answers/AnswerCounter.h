#pragma once
// Checks the answer lines of one file and counts their answers per digit position. A line
// typed in a layout of the pattern goes through the layout kernel, which counts lines in
// batches; any other line, and a line handed over in pieces, through the rule loop.

#include <array>
#include <optional>
#include <string_view>

#include "answers/LayoutKernel.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "answers/ValueCounts.h"

namespace shukei {

class AnswerCounter {
 public:
  // Counts into counts against pattern; both must outlive the counter.
  AnswerCounter(const Pattern& pattern, PositionCounts& counts)
      : m_pattern(pattern), m_counts(counts) {}

  // Checks one whole answer line and counts its answers; gives the first broken rule. The
  // answers before a broken rule are counted too.
  std::optional<Stop> readLine(std::string_view line) {
    // Inline, so that the common answer costs no optional built in memory and read back.
    for (std::size_t k = 0; k < m_batches.size(); ++k) {
      if (fitLayout(line, m_pattern.layouts[k], &m_batches[k])) {
        if (m_batches[k].count == LayoutBatch::kMostLines) flush(k);
        return std::nullopt;
      }
    }
    return readPiece(line, true);
  }
  // Checks and counts the whole lines from the start of text that readLine would take in a
  // layout of the pattern, each ended by its line end, as takeLayoutLines takes them, up to
  // the first that is to go by readLine.
  TakenRun takeLines(std::string_view text);
  // readLine for a line handed over in pieces: each piece in turn, last tells the last one.
  std::optional<Stop> readPiece(std::string_view piece, bool last);
  // Counts the lines held in batches: before the counts are read.
  void flush();

 private:
  void flush(std::size_t layout);

  const Pattern& m_pattern;
  PositionCounts& m_counts;
  std::array<LayoutBatch, 2> m_batches;  // one per layout of the pattern
  int m_position = 0;                    // digit positions read so far of a line in pieces
};

}  // namespace shukei
