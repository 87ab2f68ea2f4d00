#pragma once
// Answer lines made at random around a pattern, and the rule of an answer line spelled out
// one character at a time: what the fast paths for lines typed in a layout must agree with.

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "answers/Rules.h"

namespace shukei::test {

// Patterns around the 16-byte blocks and the 64-byte end of the layout kernel, and with each
// largest maximum.
std::vector<std::string> layoutPatterns();

// A valid answer line of the pattern, as typed or in digits only, then up to two changes
// (a byte changed, put in or taken out), so that lines near every layout come out.
std::string sampleAnswerLine(std::string_view patternText, const Pattern& pattern, bool digitsOnly,
                             std::mt19937& random);

// The rule of an answer line, read one character at a time; answers gets the answer of
// each digit position read (0 for none).
std::optional<Rule> referenceRule(std::string_view line, const Pattern& pattern,
                                  std::vector<int>& answers);

}  // namespace shukei::test
