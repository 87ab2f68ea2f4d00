#pragma once
// Answer lines typed in a layout of their pattern, checked and counted many bytes at a time.
// Most answer files are typed that way, so most lines never take the rule loop of Rules.h.
// The vector kernel (LayoutKernel.cpp) has a plain twin (LayoutKernelScalar.cpp) that gives
// the same results; both are built wherever SSE2 is (elsewhere the vector names are the plain
// twin), and a test compares them on many lines.

#include <array>
#include <cstdint>
#include <string_view>

#include "answers/Rules.h"

namespace shukei {

// Lines typed in one layout, held back to be counted together: up to kMostLines of them,
// each as the kernel reads it, in blocks of sixteen bytes, the last block moved back to end
// with the line and its lanes shared with the block before cleared. Byte k of a line of
// `length` bytes stands at counterOf(k, length) of its row. Counting them together keeps the
// counters of a whole batch in registers, and 8-bit counters add sixteen lanes at once.
struct LayoutBatch {
  static constexpr std::size_t kMostLines = 255;  // what an 8-bit counter holds
  alignas(16) std::array<std::array<std::uint8_t, LineLayout::kMostBytes>, kMostLines> lines;
  std::size_t count = 0;
};

// The number of each answer value 1 to 9 (row 0 unused) in the lines of a batch, per byte of
// the batch's rows.
using BatchCounts = std::array<std::array<std::uint8_t, LineLayout::kMostBytes>, 10>;

// The place of byte k of a line of `length` bytes in its row of a batch. Each block of the
// kernel has a place of its own, so that the last block, moved back, does not overlap the one
// before.
constexpr std::size_t counterOf(std::size_t k, std::size_t length) {
  if (length <= 16) return k;
  const std::size_t lastBlock = (length - 1) / 16 * 16, lastStart = length - 16;
  return k < lastBlock ? k : lastBlock + (k - lastStart);
}

// Whether the line has separators exactly where the layout has them, and elsewhere digits
// within the layout's maxima. When it does and batch is given (and not full), the line joins
// the batch; a line that does not fit leaves the batch as it was.
bool fitLayout(std::string_view line, const LineLayout& layout, LayoutBatch* batch);
// Counts the answers of the lines in a batch of the layout.
BatchCounts countBatch(const LayoutBatch& batch, const LineLayout& layout);

// Lines taken from a text at once, and their bytes with their line ends.
struct TakenRun {
  std::size_t lines = 0;
  std::size_t bytes = 0;
};

// Puts into the batch the whole lines from the start of text that fit the layout, each
// ended right after it by its line end (all of a CR LF: a CR at the end of text is left,
// as an LF may follow), up to the first line that does not or until the batch is full. A
// space at either end, which the field reader drops, leaves the same digits: the rule
// counts the field alike.
TakenRun takeLayoutLines(std::string_view text, const LineLayout& layout, LayoutBatch& batch);

// The implementations behind those, for the test that holds them to each other.
bool fitLayoutVector(std::string_view line, const LineLayout& layout, LayoutBatch* batch);
BatchCounts countBatchVector(const LayoutBatch& batch, const LineLayout& layout);
TakenRun takeLayoutLinesVector(std::string_view text, const LineLayout& layout, LayoutBatch& batch);
bool fitLayoutScalar(std::string_view line, const LineLayout& layout, LayoutBatch* batch);
BatchCounts countBatchScalar(const LayoutBatch& batch, const LineLayout& layout);
TakenRun takeLayoutLinesScalar(std::string_view text, const LineLayout& layout, LayoutBatch& batch);

// Where the line of `length` bytes at the start of `rest` ends with its line end, as
// takeLayoutLines takes it: the bytes with the line end, or 0 when it is not so ended there
// or its CR ends rest.
inline std::size_t lineWithEnd(std::string_view rest, std::size_t length) {
  if (length == 0 || length >= rest.size()) return 0;
  std::size_t next = length + 1;
  if (rest[length] == '\r') {
    if (next == rest.size()) return 0;
    if (rest[next] == '\n') ++next;
  } else if (rest[length] != '\n') {
    return 0;
  }
  return next;
}

// Counts the lines of the batch and hands the counts to onCount(p, v, n) for positions p from
// 1 to positionCount and values v 1 to 9 with n > 0; then empties the batch.
template <typename OnCount>
void flushBatch(LayoutBatch& batch, const LineLayout& layout, int positionCount,
                OnCount&& onCount) {
  if (batch.count == 0) return;
  const BatchCounts counts = countBatch(batch, layout);
  // A line that fits has no answer above the layout's largest maximum.
  const std::uint8_t top = layout.top < 9 ? layout.top : 9;
  for (int p = 1; p <= positionCount; ++p) {
    const std::size_t at =
        counterOf(layout.digitAt[static_cast<std::size_t>(p - 1)], layout.length);
    for (std::uint8_t v = 1; v <= top; ++v) {
      if (const std::uint8_t n = counts[v][at]; n != 0) onCount(p, v, n);
    }
  }
  batch.count = 0;
}

}  // namespace shukei
