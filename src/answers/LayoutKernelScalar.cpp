// The plain twin of the layout kernel: one byte at a time, as the rule reads it.

#include <cstring>

#include "answers/LayoutKernel.h"
#include "text/Text.h"

namespace shukei {

// The whole line is checked before the batch is touched, so a misfit leaves it unchanged. The
// batch must have a free row, as fullness is not tested here.
bool fitLayoutScalar(std::string_view line, const LineLayout& layout, LayoutBatch* batch) {
  const std::size_t length = line.size();
  if (length != layout.length || length == 0) return false;
  for (std::size_t k = 0; k < length; ++k) {
    const bool separator = isSeparator(line[k]);
    if (separator != (((layout.separators >> k) & 1) != 0)) return false;
    if (!separator && static_cast<std::uint8_t>(line[k] - '0') > layout.most[k]) return false;
  }
  if (batch == nullptr) return true;
  auto& row = batch->lines[batch->count++];
  // Clears the bytes that no character reaches. With length 20, bytes 16 to 19 go to 28 to 31, and
  // 16 to 27 stay zero, as in the vector kernel's rows.
  row.fill(0);
  for (std::size_t k = 0; k < length; ++k) {
    row[counterOf(k, length)] = static_cast<std::uint8_t>(line[k]);
  }
  return true;
}

BatchCounts countBatchScalar(const LayoutBatch& batch, const LineLayout& layout) {
  BatchCounts counts{};
  for (std::size_t n = 0; n < batch.count; ++n) {
    for (std::size_t k = 0; k < layout.length; ++k) {
      const std::uint8_t byte = batch.lines[n][counterOf(k, layout.length)];
      // Zeros and separators are not counted. A batch holds at most 255 lines, so no counter
      // overflows.
      if (byte >= '1' && byte <= '9') ++counts[byte - '0'][counterOf(k, layout.length)];
    }
  }
  return counts;
}

TakenRun takeLayoutLinesScalar(std::string_view text, const LineLayout& layout,
                               LayoutBatch& batch) {
  TakenRun taken;
  while (batch.count < LayoutBatch::kMostLines) {
    const std::string_view rest = text.substr(taken.bytes);
    const std::size_t size = lineWithEnd(rest, layout.length);
    // The size test comes first, so a full line is there to cut. A fit advances batch.count, which
    // moves the loop on.
    if (size == 0 || !fitLayoutScalar(rest.substr(0, layout.length), layout, &batch)) break;
    taken.bytes += size;
    ++taken.lines;
  }
  return taken;
}

}  // namespace shukei
