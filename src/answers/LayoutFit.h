#pragma once
// Whether an answer line is typed exactly in a layout of its pattern, with every answer
// within its maximum: the fast path of reading answer lines. Two twins give the same
// answer: a plain loop over the bytes, and (where the processor has SSE2) one that looks at
// sixteen bytes at a time. Both are compiled and compared in the tests.

#include <string_view>

#include "answers/Rules.h"

namespace shukei {

// Byte by byte.
bool fitsLayoutPlain(std::string_view line, const LineLayout& layout);

#ifdef __SSE2__
inline constexpr bool kHasVectorFit = true;
#else
inline constexpr bool kHasVectorFit = false;
#endif
// Sixteen bytes at a time; the plain loop where the build has no SSE2.
bool fitsLayoutVector(std::string_view line, const LineLayout& layout);

// The faster of the two that the build has.
inline bool fitsLayout(std::string_view line, const LineLayout& layout) {
  return kHasVectorFit ? fitsLayoutVector(line, layout) : fitsLayoutPlain(line, layout);
}

}  // namespace shukei
