#pragma once
// How the tally report shows an average or a deviation: x + 10 written with 15 significant
// digits and no trailing zeros, from its second character on, at most 4 characters.

#include <cstddef>
#include <string>

namespace shukei {

// The characters a statistic takes at most.
inline constexpr std::size_t kStatisticChars = 4;

// The text of an average or a deviation x (0 to 9), through the general conversion of a double.
std::string statisticText(double x);

// The same characters written at out (room for kStatisticChars), from an integer scaling of
// x + 10 where it is below 100 (every average and deviation), otherwise as statisticText; gives
// their end.
char* putStatisticText(char* out, double x);

}  // namespace shukei
