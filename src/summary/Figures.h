#pragma once
// The figures of one digit position, from how many gave each answer.

#include <cstdint>
#include <optional>

#include "summary/SurveyModel.h"

namespace shukei {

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
