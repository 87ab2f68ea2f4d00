#include "answers/ValueCounts.h"

#include <algorithm>
#include <cmath>

namespace shukei {
namespace {

// The sum and the square sum of the answers, in the order of the values.
struct Sums {
  double sum = 0;
  double squares = 0;
};

Sums sumsOf(const ValueCounts& counts) {
  Sums sums;
  for (int v = 1; v <= 9; ++v) {
    const std::int64_t c = counts[static_cast<std::size_t>(v)];
    sums.sum += static_cast<double>(c * v);
    sums.squares += static_cast<double>(c * v * v);
  }
  return sums;
}

// The k-th answer (from 1) in rising order.
int answerAt(const ValueCounts& counts, std::int64_t k) {
  for (int v = 1; v <= 9; ++v) {
    k -= counts[static_cast<std::size_t>(v)];
    if (k <= 0) return v;
  }
  return 9;
}

}  // namespace

std::int64_t answered(const ValueCounts& counts) {
  std::int64_t n = 0;
  for (int v = 1; v <= 9; ++v) n += counts[static_cast<std::size_t>(v)];
  return n;
}

double mean(const ValueCounts& counts) {
  return sumsOf(counts).sum / static_cast<double>(answered(counts));
}

double deviation(const ValueCounts& counts) {
  // With a hundred million answers s * s is no longer exact, and the formula misses zero
  // for equal answers (even goes below it); the value counts know it.
  if (std::count_if(counts.begin() + 1, counts.end(), [](std::int64_t c) { return c > 0; }) == 1) {
    return 0;
  }
  const auto n = static_cast<double>(answered(counts));
  const Sums sums = sumsOf(counts);
  const double variance = (sums.squares - sums.sum * sums.sum / n) / n;
  return variance > 0 ? std::sqrt(variance) : 0;
}

Figures figuresOf(const ValueCounts& counts) {
  Figures figures;
  figures.noAnswer = counts[0];
  figures.answered = answered(counts);
  if (figures.answered == 0) return figures;
  figures.mean = mean(counts);
  figures.sd = deviation(counts);
  const std::int64_t middle = (figures.answered + 1) / 2;
  figures.median = figures.answered % 2 == 1
                       ? answerAt(counts, middle)
                       : (answerAt(counts, middle) + answerAt(counts, middle + 1)) / 2.0;
  return figures;
}

}  // namespace shukei
