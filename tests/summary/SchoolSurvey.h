#pragma once
// A survey as a school has it, generated from a seed: 3 grades x 3 classes ("1年1組"…, one
// written "２年２組" with full-width digits), 8 questions of at most 5 in code page 932 with
// CR LF, about 5 % answers left out, two blank sheets in 1年1組, a broken file, a ".txt" file
// no command reads, and a question file with a labels line and a reversed question 3. The
// answers are kept, so that a test can count them itself.

#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace shukei::test {

inline constexpr int kSchoolQuestions = 8;
inline constexpr int kReversedQuestion = 3;

struct SchoolClass {
  std::string file;  // "a11.txt"
  std::string name;  // "1年1組"
  int grade = 0;
  std::vector<std::vector<int>> pupils;  // answers 0 to 5 of each answer line, blank sheets not
};

// Writes the survey into dir and gives its classes in listing order. Without withClass33
// the class 3年3組 is left out (a previous survey without it).
std::vector<SchoolClass> writeSchoolSurvey(const TempDir& dir, unsigned seed,
                                           bool withClass33 = true);

}  // namespace shukei::test
