#include "answers/BlankLines.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace shukei {

std::int64_t blankLinesPlain(std::string_view text) {
  std::int64_t blank = 0;
  bool answered = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || c == '\r') {
      blank += answered ? 0 : 1;
      answered = false;
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    } else if (c >= '1' && c <= '9') {
      answered = true;
    }
  }
  return blank;
}

}  // namespace shukei

// The one place the build chooses: 32 bytes at a time where the processor has SSE2, else
// the plain loop under the same name.
#ifdef __SSE2__
#include <emmintrin.h>

namespace shukei {
namespace {

constexpr std::size_t kWindow = 32;

// One bit per byte of 32 at p: the CRs, the LFs and the answers '1' to '9'.
struct Marks {
  std::uint32_t cr, lf, answers;
};

std::uint32_t bits(__m128i low, __m128i high) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
         (static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16);
}

Marks marksOf(const char* p) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // Bytes from '1' to '9', and only those, are at most 8 above '1' (unsigned).
  const __m128i one = _mm_set1_epi8('1');
  const __m128i eight = _mm_set1_epi8(8);
  const auto answer = [&](__m128i v) {
    const __m128i above = _mm_sub_epi8(v, one);
    return _mm_cmpeq_epi8(_mm_min_epu8(above, eight), above);
  };
  return {bits(_mm_cmpeq_epi8(a, cr), _mm_cmpeq_epi8(b, cr)),
          bits(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(b, lf)), bits(answer(a), answer(b))};
}

}  // namespace

std::int64_t blankLinesIn(std::string_view text) {
  std::int64_t blank = 0;
  bool answered = false;     // an answer since the last line end
  std::uint32_t crLast = 0;  // 1 when the window before ended with a CR
  std::size_t at = 0;
  for (; at + kWindow <= text.size(); at += kWindow) {
    const Marks m = marksOf(text.data() + at);
    // A line ends at each CR and LF but the LF of a CR LF.
    std::uint32_t ends = m.cr | (m.lf & ~((m.cr << 1) | crLast));
    crLast = m.cr >> 31;
    std::uint32_t done = 0;  // the bits up to the last line end seen in this window
    for (; ends != 0; ends &= ends - 1) {
      const std::uint32_t end = ends & (~ends + 1);
      if (!answered && (m.answers & (end - 1) & ~done) == 0) ++blank;
      answered = false;
      done |= end | (end - 1);
    }
    answered = answered || (m.answers & ~done) != 0;
  }
  // The last bytes as the plain loop reads them, from where the windows left off: a CR LF
  // across the edge has had its line end counted at the CR.
  std::size_t rest = at;
  if (crLast != 0 && rest < text.size() && text[rest] == '\n') ++rest;
  if (rest == text.size()) return blank;
  // The plain loop's state carried over: an answer pending makes its first line answered.
  std::string tail = answered ? "1" : "";
  tail.append(text.substr(rest));
  return blank + blankLinesPlain(tail);
}

}  // namespace shukei
#else
namespace shukei {

std::int64_t blankLinesIn(std::string_view text) { return blankLinesPlain(text); }

}  // namespace shukei
#endif
