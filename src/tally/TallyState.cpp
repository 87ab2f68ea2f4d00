#include "tally/TallyState.h"

namespace shukei {
namespace {

constexpr std::size_t at(int position) { return static_cast<std::size_t>(position); }

}  // namespace

std::int64_t PositionStats::valueCount(int position, int value) const {
  return m_valueCounts[at(position)][at(value)];
}

std::int64_t PositionStats::answerCount(int position) const {
  std::int64_t n = 0;
  for (int v = 1; v <= 9; ++v) n += valueCount(position, v);
  return n;
}

double PositionStats::answerSum(int position) const {
  double sum = 0;
  for (int v = 1; v <= 9; ++v) sum += static_cast<double>(valueCount(position, v) * v);
  return sum;
}

double PositionStats::squareSum(int position) const {
  double sum = 0;
  for (int v = 1; v <= 9; ++v) sum += static_cast<double>(valueCount(position, v) * v * v);
  return sum;
}

bool PositionStats::hasOneValue(int position) const {
  int values = 0;
  for (int v = 1; v <= 9; ++v) values += valueCount(position, v) > 0 ? 1 : 0;
  return values == 1;
}

void FileState::reset(std::string loweredName) {
  fileName = std::move(loweredName);
  className = kStartClass;
  title = kStartTitle;
  teacher = kStartTeacher;
  patternText = kStartPattern;
  failed = false;
}

}  // namespace shukei
