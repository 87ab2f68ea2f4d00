#pragma once
// The scan the field reader spends most of its time in: the first comma or line end of its
// buffer from a place on. Sixteen bytes at a time where the processor has SSE2, the rest by
// the plain twin (FieldEndScalar.h); where it has not, the plain twin alone. Both are built
// wherever SSE2 is, and a test holds them to each other.

#include <cstddef>

#include "text/FieldEndScalar.h"

// The one place the build chooses the scan.
#ifdef __SSE2__
#include <emmintrin.h>

namespace shukei {

// The first comma or line end in data[from, size), or size when there is none.
[[gnu::always_inline]] inline std::size_t findFieldEndVector(const char* data, std::size_t size,
                                                             std::size_t from) {
  const __m128i comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; from + 16 <= size; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, cr)),
                     _mm_cmpeq_epi8(block, lf));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return findFieldEndScalar(data, size, from);
}

}  // namespace shukei
#else
namespace shukei {

[[gnu::always_inline]] inline std::size_t findFieldEndVector(const char* data, std::size_t size,
                                                             std::size_t from) {
  return findFieldEndScalar(data, size, from);
}

}  // namespace shukei
#endif

namespace shukei {

// The scan the build chose.
[[gnu::always_inline]] inline std::size_t findFieldEnd(const char* data, std::size_t size,
                                                       std::size_t from) {
  return findFieldEndVector(data, size, from);
}

}  // namespace shukei
