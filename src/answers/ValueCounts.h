#pragma once
// How many gave each answer at a digit position, and the figures that follow from it: the
// one place where a mean, a deviation or a median of answers is computed. Only the counts
// are kept; count, sum and square sum follow from them exactly, as whole numbers a double
// holds without rounding.

#include <array>
#include <cstdint>
#include <optional>

#include "answers/Rules.h"

namespace shukei {

// How many answered 0 (no answer) and each of the values 1 to 9 at one digit position.
using ValueCounts = std::array<std::int64_t, 10>;

// Figures are written with at most this many significant digits: what a double holds of
// any decimal number.
inline constexpr int kSignificantDigits = 15;

// The value counts of one answer file's digit positions 1 to 99.
class PositionCounts {
 public:
  void clear() { m_counts = {}; }
  // Counts one answer (0 to 9) at a position.
  void count(int position, std::uint8_t answer) {
    ++m_counts[static_cast<std::size_t>(position)][answer];
  }
  // Counts n answers of one value at a position.
  void add(int position, std::uint8_t value, std::int64_t n) {
    m_counts[static_cast<std::size_t>(position)][value] += n;
  }
  // Adds another part's answers 1 to 9 at every position; how many gave none follows from
  // the lines once every part is read.
  void addAnswers(const PositionCounts& other) {
    for (int position = 1; position <= kMaxPositions; ++position) {
      for (std::uint8_t value = 1; value <= 9; ++value) {
        if (const std::int64_t n = other.at(position)[value]) add(position, value, n);
      }
    }
  }
  const ValueCounts& at(int position) const { return m_counts[static_cast<std::size_t>(position)]; }
  ValueCounts& at(int position) { return m_counts[static_cast<std::size_t>(position)]; }

 private:
  std::array<ValueCounts, kMaxPositions + 1> m_counts{};
};

// The number of answers 1 to 9.
std::int64_t answered(const ValueCounts& counts);
// The mean of the answers 1 to 9; there must be at least one.
double mean(const ValueCounts& counts);
// Their population standard deviation; there must be at least one. Equal answers have 0
// however many there are, and a variance the sums push below zero is 0, never "nan".
double deviation(const ValueCounts& counts);

struct Figures {
  std::int64_t answered = 0;  // answers 1 to 9
  std::int64_t noAnswer = 0;  // answer lines with 0 at the position
  // None of the three when nobody answered.
  std::optional<double> mean;
  std::optional<double> sd;      // population standard deviation, as the tally report has it
  std::optional<double> median;  // the mean of the two middle answers for an even count
};

Figures figuresOf(const ValueCounts& counts);

}  // namespace shukei
