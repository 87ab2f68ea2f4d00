#include "answers/LayoutFit.h"

#include <cstring>

#include "answers/Text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace shukei {
namespace {

#ifdef __SSE2__
// Whether the sixteen bytes at line[at] have separators exactly where the layout has them,
// and elsewhere digits within the layout's maxima. used: the bytes that count.
bool blockFits(const char* block16, std::size_t at, const LineLayout& layout, unsigned used) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block16));
  const __m128i separators = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                                       _mm_cmpeq_epi8(block, _mm_set1_epi8('-'))),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('.')));
  // A byte below "0" wraps round to above every maximum, as does any other non-digit.
  const __m128i value = _mm_sub_epi8(block, _mm_set1_epi8('0'));
  const __m128i most = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.most.data() + at));
  const __m128i within = _mm_cmpeq_epi8(_mm_max_epu8(value, most), most);
  const auto separatorBits = static_cast<unsigned>(_mm_movemask_epi8(separators)) & used;
  const auto withinBits = static_cast<unsigned>(_mm_movemask_epi8(within)) & used;
  return separatorBits == ((layout.separators >> at) & used) && withinBits == used;
}
#endif

}  // namespace

bool fitsLayoutPlain(std::string_view line, const LineLayout& layout) {
  const std::size_t length = line.size();
  if (length != layout.length || length == 0) return false;
  for (std::size_t k = 0; k < length; ++k) {
    const bool separator = isSeparator(line[k]);
    if (separator != (((layout.separators >> k) & 1) != 0)) return false;
    if (!separator && static_cast<std::uint8_t>(line[k] - '0') > layout.most[k]) return false;
  }
  return true;
}

bool fitsLayoutVector(std::string_view line, const LineLayout& layout) {
#ifdef __SSE2__
  const std::size_t length = line.size();
  if (length != layout.length || length == 0) return false;
  if (length < 16) {
    char bytes[16] = {};
    std::memcpy(bytes, line.data(), length);
    return blockFits(bytes, 0, layout, (1u << length) - 1);
  }
  // Sixteen bytes at a time, the last block ending with the line (it may overlap the one
  // before), so that nothing beyond the line is read.
  for (std::size_t at = 0; at + 16 < length; at += 16) {
    if (!blockFits(line.data() + at, at, layout, 0xFFFFu)) return false;
  }
  return blockFits(line.data() + length - 16, length - 16, layout, 0xFFFFu);
#else
  return fitsLayoutPlain(line, layout);
#endif
}

}  // namespace shukei
