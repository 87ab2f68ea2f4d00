// The layout kernel. A line of up to 64 bytes is read as up to four blocks of sixteen bytes,
// starting every sixteen bytes, the last one moved back to end with the line so that nothing
// beyond the line is read (a line shorter than a block is first copied into a zeroed block).
// Each block is checked in a few instructions against the layout: separators exactly where
// the layout has them, and elsewhere digits within the maxima. A line that fits is put into
// the batch as it was read, the lanes its last block shares with the block before cleared.
// A batch is counted block by block: each value 1 up to the layout's largest maximum has an
// 8-bit counter per lane in a register, and each line's block, compared with the digit, adds
// one in every lane that matches. 255 lines cannot overflow a counter.

#include "answers/LayoutKernel.h"

#include <algorithm>
#include <cstring>

// The one place the build chooses the kernel: the vector one where the processor has SSE2,
// else the plain twin under the vector names, which the test then holds to itself.
#ifdef __SSE2__
#include <emmintrin.h>

namespace shukei {
namespace {

constexpr std::size_t kBlock = 16;

// Sixteen bytes read from kLaterLanes + 16 - n: n lanes of zero, then lanes of all ones.
alignas(16) constexpr std::uint8_t kLaterLanes[2 * kBlock] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Sixteen bytes read from kFirstLanes + 16 - n: n lanes of all ones, then lanes of zero.
alignas(16) constexpr std::uint8_t kFirstLanes[2 * kBlock] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

// The lanes of a block's maxima that stand for a separator (255).
[[gnu::always_inline]] inline __m128i separatorLanes(__m128i most) {
  return _mm_cmpeq_epi8(most, _mm_set1_epi8(static_cast<char>(0xFF)));
}

// Whether the block fits the maxima `most` in the lanes of `used`: a separator in each lane
// of `separators` (separatorLanes(most)), a digit within the maximum in each other lane.
[[gnu::always_inline]] inline bool blockFits(__m128i block, __m128i most, __m128i separators,
                                             unsigned used) {
  const __m128i isSeparator = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                                        _mm_cmpeq_epi8(block, _mm_set1_epi8('-'))),
                                           _mm_cmpeq_epi8(block, _mm_set1_epi8('.')));
  // A byte below "0" wraps round to above every maximum, as does any other non-digit, a
  // separator too; a separator's maximum is 255, so there only the separator test counts.
  const __m128i value = _mm_sub_epi8(block, _mm_set1_epi8('0'));
  const __m128i within = _mm_cmpeq_epi8(_mm_max_epu8(value, most), most);
  const __m128i noSeparator = _mm_andnot_si128(isSeparator, separators);
  const auto fitting =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(noSeparator, within)));
  return (fitting & used) == used;
}

// The same for the block standing at byte `at` of the layout.
[[gnu::always_inline]] inline bool blockFits(__m128i block, std::size_t at,
                                             const LineLayout& layout, unsigned used) {
  const __m128i most = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.most.data() + at));
  return blockFits(block, most, separatorLanes(most), used);
}

// takeLayoutLinesVector for a layout of Blocks blocks: the layout's maxima and separator
// lanes of each block are held in registers over all the lines.
template <std::size_t Blocks>
TakenRun takeLines(std::string_view text, const LineLayout& layout, LayoutBatch& batch) {
  const std::size_t length = layout.length;
  // Block b stands at 16 b, the last one moved back to end with the line; a line shorter
  // than a block has the lanes after it unused, and cleared in the batch.
  const bool shortLine = length < kBlock;
  std::size_t start[Blocks];
  __m128i most[Blocks];
  __m128i separators[Blocks];
  const unsigned lastUsed = shortLine ? (1u << length) - 1 : 0xFFFFu;
  for (std::size_t b = 0; b < Blocks; ++b) {
    start[b] = b + 1 < Blocks ? b * kBlock : (shortLine ? 0 : length - kBlock);
    most[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.most.data() + start[b]));
    separators[b] = separatorLanes(most[b]);
  }
  const __m128i lastLanes =
      shortLine ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstLanes + kBlock - length))
                : _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaterLanes + kBlock -
                                                                   (Blocks * kBlock - length)));
  TakenRun taken;
  // Counted here, not in the batch, whose rows the stores below might alias.
  std::size_t count = batch.count;
  while (count < LayoutBatch::kMostLines) {
    const std::string_view rest(text.data() + taken.bytes, text.size() - taken.bytes);
    const std::size_t size = lineWithEnd(rest, length);
    if (size == 0) break;
    auto* row = reinterpret_cast<__m128i*>(batch.lines[count].data());
    bool fits = true;
    for (std::size_t b = 0; b + 1 < Blocks && fits; ++b) {
      const __m128i block =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest.data() + start[b]));
      fits = blockFits(block, most[b], separators[b], 0xFFFFu);
      _mm_store_si128(row + b, block);
    }
    __m128i block;
    if (Blocks == 1 && shortLine && rest.size() < kBlock) {
      // The text ends within the block: nothing beyond it is read.
      char bytes[kBlock] = {};
      std::memcpy(bytes, rest.data(), std::min(length, kBlock));
      block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    } else {
      block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest.data() + start[Blocks - 1]));
    }
    if (!fits || !blockFits(block, most[Blocks - 1], separators[Blocks - 1], lastUsed)) break;
    _mm_store_si128(row + Blocks - 1, _mm_and_si128(block, lastLanes));
    ++count;
    ++taken.lines;
    taken.bytes += size;
  }
  batch.count = count;
  return taken;
}

// The counts of block `at` (a multiple of sixteen) of the batch's rows for values 1 to Top.
template <int Top>
void countBlocks(const LayoutBatch& batch, std::size_t at, BatchCounts& counts) {
  // Unrolled, so that the sums and the digits stay in registers.
  __m128i sums[Top], digits[Top];
#pragma GCC unroll 9
  for (int v = 0; v < Top; ++v) {
    sums[v] = _mm_setzero_si128();
    digits[v] = _mm_set1_epi8(static_cast<char>('1' + v));
  }
  for (std::size_t n = 0; n < batch.count; ++n) {
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(&batch.lines[n][at]));
#pragma GCC unroll 9
    for (int v = 0; v < Top; ++v) {
      // A matching lane holds -1: subtracting it adds one.
      const __m128i hits = _mm_cmpeq_epi8(block, digits[v]);
      sums[v] = _mm_sub_epi8(sums[v], hits);
    }
  }
#pragma GCC unroll 9
  for (int v = 0; v < Top; ++v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&counts[static_cast<std::size_t>(v) + 1][at]),
                     sums[v]);
  }
}

using BlockCounter = void (*)(const LayoutBatch&, std::size_t, BatchCounts&);
constexpr BlockCounter kBlockCounters[] = {
    countBlocks<1>, countBlocks<1>, countBlocks<2>, countBlocks<3>, countBlocks<4>,
    countBlocks<5>, countBlocks<6>, countBlocks<7>, countBlocks<8>, countBlocks<9>};

}  // namespace

bool fitLayoutVector(std::string_view line, const LineLayout& layout, LayoutBatch* batch) {
  const std::size_t length = line.size();
  if (length != layout.length || length == 0) return false;
  // Each block goes straight into the batch's next row; a line that does not fit leaves the
  // count as it was, so its row is taken again by the next line.
  alignas(16) std::uint8_t scratch[LineLayout::kMostBytes];
  auto* row = reinterpret_cast<__m128i*>(batch ? batch->lines[batch->count].data() : scratch);
  if (length < kBlock) {
    char bytes[kBlock] = {};
    std::memcpy(bytes, line.data(), length);
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    if (!blockFits(block, 0, layout, (1u << length) - 1)) return false;
    _mm_store_si128(row, block);
  } else {
    const std::size_t last = (length - 1) / kBlock;
    for (std::size_t b = 0; b < last; ++b) {
      const __m128i block =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + b * kBlock));
      if (!blockFits(block, b * kBlock, layout, 0xFFFFu)) return false;
      _mm_store_si128(row + b, block);
    }
    const std::size_t start = length - kBlock;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + start));
    if (!blockFits(block, start, layout, 0xFFFFu)) return false;
    // The last block moved back: its first lanes stand in the block before.
    const std::size_t shared = (last + 1) * kBlock - length;
    const __m128i later =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaterLanes + kBlock - shared));
    _mm_store_si128(row + last, _mm_and_si128(block, later));
  }
  if (batch != nullptr) ++batch->count;
  return true;
}

TakenRun takeLayoutLinesVector(std::string_view text, const LineLayout& layout,
                               LayoutBatch& batch) {
  switch ((layout.length + kBlock - 1) / kBlock) {
    case 1:
      return takeLines<1>(text, layout, batch);
    case 2:
      return takeLines<2>(text, layout, batch);
    case 3:
      return takeLines<3>(text, layout, batch);
    case 4:
      return takeLines<4>(text, layout, batch);
    default:
      return {};  // no layout
  }
}

BatchCounts countBatchVector(const LayoutBatch& batch, const LineLayout& layout) {
  BatchCounts counts{};
  const BlockCounter countBlock = kBlockCounters[std::min<std::size_t>(layout.top, 9)];
  for (std::size_t at = 0; at < layout.length; at += kBlock) countBlock(batch, at, counts);
  return counts;
}

}  // namespace shukei
#else
namespace shukei {

bool fitLayoutVector(std::string_view line, const LineLayout& layout, LayoutBatch* batch) {
  return fitLayoutScalar(line, layout, batch);
}
BatchCounts countBatchVector(const LayoutBatch& batch, const LineLayout& layout) {
  return countBatchScalar(batch, layout);
}
TakenRun takeLayoutLinesVector(std::string_view text, const LineLayout& layout,
                               LayoutBatch& batch) {
  return takeLayoutLinesScalar(text, layout, batch);
}

}  // namespace shukei
#endif

namespace shukei {

bool fitLayout(std::string_view line, const LineLayout& layout, LayoutBatch* batch) {
  return fitLayoutVector(line, layout, batch);
}

TakenRun takeLayoutLines(std::string_view text, const LineLayout& layout, LayoutBatch& batch) {
  return takeLayoutLinesVector(text, layout, batch);
}

BatchCounts countBatch(const LayoutBatch& batch, const LineLayout& layout) {
  return countBatchVector(batch, layout);
}

}  // namespace shukei
