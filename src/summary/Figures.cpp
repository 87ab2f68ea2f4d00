#include "summary/Figures.h"

#include <algorithm>
#include <cmath>

namespace shukei {
namespace {

// The k-th answer (from 1) in rising order.
int answerAt(const ValueCounts& counts, std::int64_t k) {
  for (int v = 1; v <= 9; ++v) {
    k -= counts[static_cast<std::size_t>(v)];
    if (k <= 0) return v;
  }
  return 9;
}

}  // namespace

Figures figuresOf(const ValueCounts& counts) {
  Figures figures;
  figures.noAnswer = counts[0];
  // Sums in the order and the operand order of the tally report, so that its deviation is
  // this one cut to its width.
  double s = 0;
  double q = 0;
  for (int v = 1; v <= 9; ++v) {
    const std::int64_t c = counts[static_cast<std::size_t>(v)];
    figures.answered += c;
    s += static_cast<double>(c * v);
    q += static_cast<double>(c * v * v);
  }
  if (figures.answered == 0) return figures;
  const auto n = static_cast<double>(figures.answered);
  figures.mean = s / n;
  // As the report's: equal answers have the deviation 0 however many there are, and a
  // variance the sums push below zero is zero, never "nan".
  const bool oneValue =
      std::count_if(counts.begin() + 1, counts.end(), [](std::int64_t c) { return c > 0; }) == 1;
  const double variance = (q - s * s / n) / n;
  figures.sd = oneValue || variance <= 0 ? 0 : std::sqrt(variance);
  const std::int64_t middle = (figures.answered + 1) / 2;
  figures.median = figures.answered % 2 == 1
                       ? answerAt(counts, middle)
                       : (answerAt(counts, middle) + answerAt(counts, middle + 1)) / 2.0;
  return figures;
}

}  // namespace shukei
