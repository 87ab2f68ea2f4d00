/*
 * Builds a seeded survey folder for tests: each class's answers are drawn once, then go both into
 * its encoded file and into the returned list, so a test can recount them. The extra files written
 * after the loop are not in that list.
 */
#include "SchoolSurvey.h"

#include <random>

namespace shukei::test {

std::vector<SchoolClass> writeSchoolSurvey(const TempDir& dir, unsigned seed, bool withClass33) {
  // The standard fixes mt19937's output, and plain % keeps it, so a seed gives the same answers on
  // any platform.
  std::mt19937 random(seed);
  std::vector<SchoolClass> classes;
  for (int grade = 1; grade <= 3; ++grade) {
    for (int number = 1; number <= 3; ++number) {
      // Skipped before any draw and last in order, so the other eight classes keep their answers
      // for a given seed.
      if (!withClass33 && grade == 3 && number == 3) continue;
      SchoolClass c;
      c.file = "a" + std::to_string(grade) + std::to_string(number) + ".txt";
      c.name = grade == 2 && number == 2
                   ? "２年２組"
                   : std::to_string(grade) + "年" + std::to_string(number) + "組";
      c.grade = grade;
      std::string text = "c=" + c.name + "\r\nt=学校生活アンケート\r\nn=担任" +
                         std::to_string(grade) + std::to_string(number) + "\r\nx=5555-5555\r\n";
      const int pupils = 20 + number * 3;
      for (int p = 0; p < pupils; ++p) {
        std::vector<int> answers;
        std::string line;
        for (int q = 0; q < kSchoolQuestions; ++q) {
          // Classes lean apart, so that some differ from the whole by more than 0.3.
          const int roll = static_cast<int>(random() % 100);
          // With number 3, a draw of 4 gives 1 + (4 + 2) % 5 = 2.
          int answer = roll < 5 ? 0 : 1 + (static_cast<int>(random() % 5) + number - 1) % 5;
          if (answer > 0 && q % 2 == 1 && random() % 3 == 0) answer = std::min(5, answer + 1);
          answers.push_back(answer);
          line += static_cast<char>('0' + answer);
          if (q == 3) line += '-';
        }
        // Kept before the blank sheets are added, which therefore stay out of the counts.
        c.pupils.push_back(answers);
        text += line + "\r\n";
      }
      if (grade == 1 && number == 1) text += "0000-0000\r\n0000 0000\r\n";  // two blank sheets
      text += "/end\r\n";
      dir.write(c.file, cp932(text));
      classes.push_back(std::move(c));
    }
  }
  // The 6 exceeds the maximum of 5 that x= sets.
  dir.write("b35.txt", cp932(crlf({"c=3年5組", "t=学校生活アンケート", "n=担任35", "x=5555-5555",
                                   "1234-5612", "/end"})));
  dir.write("1年4組.txt", cp932(crlf({"c=1年4組", "t=学校生活アンケート", "n=担任14", "x=5555-5555",
                                      "1234-5123", "/end"})));
  // The [逆] line must stay at place kReversedQuestion, after the labels line.
  dir.write("xquestions.txt",
            cp932(crlf({"選択肢: 1=あてはまらない, 2=あまりあてはまらない, 3=どちらともいえない, "
                        "4=ややあてはまる, 5=あてはまる",
                        "学校に行くのが楽しい", "授業がわかる", "[逆]授業中にねむくなる",
                        "友だちと仲よくできる", "先生に相談できる", "家で勉強する", "本を読む",
                        "朝ごはんを食べる"})));
  return classes;
}

}  // namespace shukei::test
