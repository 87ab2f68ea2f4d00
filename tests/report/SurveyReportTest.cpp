// The report on small surveys built here, at the edges of each rule it decides: the good end
// of a scale of 2 to 9 answers (reversed too), the ▲/▼ mark around its tolerance, the grade a
// class name begins with, grades and wholes per group of maxima, a faulty or blank class beside
// good ones, a lone class, and last year paired by class, grade and group.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/SurveyReport.h"

namespace shukei {
namespace {

// A good class file: position maxima from pattern ("55" is two questions of 5), the answers
// from its lines ("12": 1 to question 1, 2 to question 2; "0" no answer), a line of zeros
// counted as a blank sheet, apart from the answers.
SurveyFile classFile(std::string name, std::string_view pattern,
                     const std::vector<std::string>& lines, std::string title = "調査") {
  SurveyFile file;
  file.name = name + ".txt";
  file.className = std::move(name);
  file.title = std::move(title);
  file.pattern = std::string(pattern);
  for (const char c : pattern) file.maxima.push_back(static_cast<std::uint8_t>(c - '0'));
  std::vector<ValueCounts> counts(pattern.size(), ValueCounts{});
  for (const std::string& line : lines) {
    if (line.find_first_not_of('0') == std::string::npos) {
      ++file.blank;
      continue;
    }
    ++file.respondents;
    for (std::size_t q = 0; q < line.size(); ++q)
      ++counts[q][static_cast<std::size_t>(line[q] - '0')];
  }
  file.counts = FileCounts(counts);
  return file;
}

SurveyFile faultyFile(std::string name, std::string title = "") {
  SurveyFile file;
  file.name = std::move(name);
  file.title = std::move(title);
  file.fault = FileFault{"\"/end\" が 見つかりません", 6, 0, "", false};
  return file;
}

// A survey of the files in listing order.
Survey surveyOf(std::vector<SurveyFile> files, std::vector<Question> questions = {}) {
  Survey survey;
  survey.questions = std::move(questions);
  for (SurveyFile& file : files) {
    file.listed = survey.files.size() + survey.ignored.size();
    survey.add(std::move(file));
  }
  return survey;
}

const Unit& classNamed(const SurveyReport& report, std::string_view name) {
  for (const Unit& unit : report.classes) {
    if (unit.name == name) return unit;
  }
  throw std::runtime_error("no class " + std::string(name));
}

ValueCounts countsOf(std::initializer_list<std::int64_t> byValue) {
  ValueCounts counts{};
  std::size_t v = 0;
  for (const std::int64_t n : byValue) counts[v++] = n;
  return counts;
}

TEST(SurveyReportTest, PositiveShareIsTheGoodEndOfEachScale) {
  // The counts by value from 0 (no answer, never in the share) to 9.
  const struct {
    const char* name;
    ValueCounts counts;
    int maximum;
    bool reversed;
    std::optional<double> share;
  } cases[] = {
      {"2: the top one", countsOf({9, 3, 1}), 2, false, 1.0 / 4},
      {"2 reversed: the bottom one", countsOf({9, 3, 1}), 2, true, 3.0 / 4},
      {"3: the top one, not the middle", countsOf({9, 1, 2, 3}), 3, false, 3.0 / 6},
      {"3 reversed", countsOf({9, 1, 2, 3}), 3, true, 1.0 / 6},
      {"4: the top two", countsOf({9, 1, 2, 3, 4}), 4, false, 7.0 / 10},
      {"4 reversed: the bottom two", countsOf({9, 1, 2, 3, 4}), 4, true, 3.0 / 10},
      {"5: the top two", countsOf({9, 1, 2, 3, 4, 5}), 5, false, 9.0 / 15},
      {"5 reversed", countsOf({9, 1, 2, 3, 4, 5}), 5, true, 3.0 / 15},
      {"9: the top two", countsOf({9, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 9, false, 17.0 / 45},
      {"9 reversed", countsOf({9, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 9, true, 3.0 / 45},
      {"a single answer", countsOf({0, 0, 0, 0, 0, 1}), 5, false, 1.0},
      {"a single answer outside", countsOf({0, 1}), 5, false, 0.0},
      {"nobody answered", countsOf({7}), 5, false, std::nullopt},
      {"nobody at all", countsOf({}), 4, true, std::nullopt},
      {"1 has no good end", countsOf({0, 4}), 1, false, std::nullopt},
      {"0 has none either", countsOf({0, 4}), 0, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> share = positiveShare(c.counts, c.maximum, c.reversed);
    ASSERT_EQ(share.has_value(), c.share.has_value());
    if (share) {
      EXPECT_DOUBLE_EQ(*share, *c.share);
    }
  }
}

TEST(SurveyReportTest, DifferencesOfAtLeastTheToleranceAreMarked) {
  const double at = kMarkedDifference;
  const struct {
    std::optional<double> difference;
    std::string_view mark;
  } cases[] = {
      {std::nullopt, ""}, {0.0, ""},        {at, "▲"},
      {0.3, "▲"},  // the tolerance itself, as the page's words give it
      {0.25, ""},         {-0.3, "▼"},      {-0.25, ""},
      {at - 1e-9, "▲"},   // exactly at the tolerance
      {at - 5e-10, "▲"},  // within it
      {at - 2e-9, ""},    // just below it
      {3.3 - 3.0, "▲"},   // 0.29999999999999982 as a double: means of whole answers
      {at + 0.01, "▲"},   // just above
      {at - 0.01, ""},    // below
      {8.0, "▲"},         {-at, "▼"},       {-at + 1e-9, "▼"},
      {-at + 5e-10, "▼"}, {-at + 2e-9, ""}, {3.0 - 3.3, "▼"},
      {-at - 0.01, "▼"},  {-at + 0.01, ""}, {-8.0, "▼"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difference ? std::to_string(*c.difference) : "none");
    EXPECT_EQ(differenceMark(c.difference), c.mark);
  }
}

TEST(SurveyReportTest, GradeIsTheNumberAClassNameBeginsWithBeforeYear) {
  const struct {
    const char* name;
    std::optional<std::string> grade;
  } cases[] = {
      {"1年1組", "1年"},      {"1年", "1年"},
      {"0年", "0年"},         {"9年3組", "9年"},
      {"12年A", "12年"},      {"１年２組", "1年"},
      {"０年", "0年"},        {"９年", "9年"},  // the last full-width digit
      {"１０年", "10年"},     {"1１年", "11年"},
      {"/年", std::nullopt},  // the signs beside the digits, ASCII and full-width
      {":年", std::nullopt},  {"／年", std::nullopt},
      {"：年", std::nullopt}, {"年1組", std::nullopt},
      {"1組", std::nullopt},  {"A1年", std::nullopt},
      {"1 年", std::nullopt}, {"1", std::nullopt},
      {"１", std::nullopt},   {"1\xEF\xBC", std::nullopt},  // cut inside a full-width sign
      {"", std::nullopt},     {"職員", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gradeOf(c.name), c.grade);
  }
}

TEST(SurveyReportTest, ClassFiguresAndDifferenceFromTheWhole) {
  const Survey survey = surveyOf({classFile("1年1組", "53", {"51", "40", "30"}),
                                  classFile("1年2組", "53", {"13", "23", "00"})},
                                 {{"よい", false, {}}, {"[逆] いや", true, {}}});
  const SurveyReport report = reportOf(survey);
  EXPECT_EQ(report.title, "調査");
  ASSERT_EQ(report.classes.size(), 2u);
  const Unit& first = report.classes[0];
  EXPECT_EQ(first.scope, Scope::File);
  EXPECT_EQ(first.name, "1年1組");
  EXPECT_EQ(first.first, &survey.files[0]);
  EXPECT_EQ(first.group, 1u);
  EXPECT_EQ(first.respondents, 3);
  EXPECT_EQ(first.blank, 0);
  ASSERT_EQ(first.questionCount(), 2u);
  const QuestionFigures& q1 = first.question(0);
  EXPECT_EQ(q1.maximum, 5);
  EXPECT_EQ(q1.counts, countsOf({0, 0, 0, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(*q1.figures.mean, 4.0);
  EXPECT_DOUBLE_EQ(*q1.positive, 2.0 / 3);
  // The whole of question 1: 3, 4, 5, 1, 2: mean 3.
  EXPECT_DOUBLE_EQ(*q1.difference, 1.0);
  EXPECT_FALSE(q1.previousMean);
  EXPECT_FALSE(q1.change);
  const QuestionFigures& q2 = first.question(1);
  EXPECT_EQ(q2.maximum, 3);
  EXPECT_EQ(q2.figures.noAnswer, 2);
  EXPECT_DOUBLE_EQ(*q2.positive, 1.0);  // reversed: the 1 is the good end
  EXPECT_DOUBLE_EQ(*q2.difference, 1.0 - 7.0 / 3);

  const Unit& second = report.classes[1];
  EXPECT_EQ(second.respondents, 2);
  EXPECT_EQ(second.blank, 1);
  EXPECT_DOUBLE_EQ(*second.question(1).positive, 0.0);
  EXPECT_EQ(report.blank, 1);

  ASSERT_EQ(report.groups.size(), 1u);
  // The grade sums every count, no answers too.
  const Unit& grade = report.groups[0].grades.at(0);
  EXPECT_EQ(grade.question(0).figures.noAnswer, 0);
  EXPECT_EQ(grade.question(1).figures.noAnswer, 2);
  EXPECT_EQ(grade.question(1).counts, countsOf({2, 1, 0, 2}));
  const GroupReport& group = report.groups[0];
  EXPECT_EQ(group.number, 1u);
  EXPECT_EQ(group.highestMaximum(), 5);
  EXPECT_EQ(group.classes, (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(group.lone);
  const Unit& whole = group.whole;
  EXPECT_EQ(whole.scope, Scope::Total);
  EXPECT_EQ(whole.name, kWholeGroup);
  EXPECT_EQ(whole.first, &survey.files[0]);
  EXPECT_EQ(whole.respondents, 5);
  EXPECT_EQ(whole.blank, 0);
  EXPECT_EQ(whole.grade, 0u);
  EXPECT_EQ(whole.group, 1u);
  EXPECT_EQ(whole.question(0).figures.noAnswer, 0);
  EXPECT_EQ(
      whole.question(1).figures.noAnswer,
      2);  // the whole sums no answers too  // a class's place among grades: the whole has none
  EXPECT_DOUBLE_EQ(*whole.question(0).figures.mean, 3.0);
  EXPECT_DOUBLE_EQ(*whole.question(0).positive, 2.0 / 5);
  EXPECT_DOUBLE_EQ(*whole.question(1).positive, 1.0 / 3);
  EXPECT_FALSE(whole.question(0).difference);  // the whole has nothing to differ from
  EXPECT_EQ(&report.groupOf(second), &group);
  EXPECT_EQ(report.question(2).text, "[逆] いや");
  EXPECT_FALSE(report.hasPrevious);
}

TEST(SurveyReportTest, GradesGatherTheirClassesInTheOrderOfTheFirst) {
  const Survey survey =
      surveyOf({classFile("2年1組", "4", {"4", "4"}), classFile("1年1組", "4", {"1"}),
                classFile("職員", "4", {"2"}), classFile("２年２組", "4", {"1", "0"}),
                classFile("1年2組", "4", {"3"})});
  const SurveyReport report = reportOf(survey);
  EXPECT_TRUE(report.anyGrades);
  const GroupReport& group = report.groups.at(0);
  ASSERT_EQ(group.grades.size(), 2u);
  const Unit& second = group.grades[0];
  EXPECT_EQ(second.scope, Scope::Grade);
  EXPECT_EQ(second.name, "2年");
  EXPECT_EQ(second.first, &survey.files[0]);
  EXPECT_EQ(second.group, 1u);
  EXPECT_EQ(second.respondents, 3);  // 2 + 1, the blank sheet apart
  EXPECT_EQ(second.blank, 0);
  EXPECT_EQ(second.grade, 0u);
  EXPECT_EQ(second.question(0).counts, countsOf({0, 1, 0, 0, 2}));
  EXPECT_DOUBLE_EQ(*second.question(0).figures.mean, 3.0);
  const Unit& first = group.grades[1];
  EXPECT_EQ(first.name, "1年");
  EXPECT_EQ(first.first, &survey.files[1]);
  EXPECT_EQ(first.respondents, 2);
  EXPECT_DOUBLE_EQ(*first.question(0).figures.mean, 2.0);
  // The whole: 4, 4, 1, 2, 1, 3 → 2.5.
  EXPECT_DOUBLE_EQ(*second.question(0).difference, 0.5);
  EXPECT_DOUBLE_EQ(*first.question(0).difference, -0.5);
  EXPECT_DOUBLE_EQ(*first.question(0).positive, 1.0 / 2);
  const std::size_t grades[] = {1, 2, 0, 1, 2};
  for (std::size_t c = 0; c < 5; ++c) EXPECT_EQ(report.classes[c].grade, grades[c]) << c;
  EXPECT_EQ(report.blank, 1);

  const SurveyReport none = reportOf(surveyOf({classFile("A組", "4", {"1"})}));
  EXPECT_FALSE(none.anyGrades);
  EXPECT_TRUE(none.groups.at(0).grades.empty());
  EXPECT_EQ(none.classes[0].grade, 0u);
}

TEST(SurveyReportTest, GroupsOfDifferentMaximaEachHaveTheirWhole) {
  const Survey survey =
      surveyOf({classFile("1年1組", "55", {"55", "11"}), classFile("1年2組", "44", {"44"}),
                classFile("1年3組", "55", {"22"}), classFile("1年4組", "22", {"21"})});
  const SurveyReport report = reportOf(survey);
  ASSERT_EQ(report.groups.size(), 3u);
  const GroupReport& fives = report.groups[0];
  const GroupReport& fours = report.groups[1];
  const GroupReport& twos = report.groups[2];
  EXPECT_EQ(fives.classes, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(fours.classes, (std::vector<std::size_t>{1}));
  EXPECT_EQ(fours.number, 2u);
  EXPECT_EQ(twos.highestMaximum(), 2);
  EXPECT_EQ(report.classes[1].group, 2u);
  EXPECT_EQ(report.classes[3].group, 3u);
  EXPECT_EQ(fives.whole.respondents, 3);
  EXPECT_EQ(fours.whole.respondents, 1);
  EXPECT_EQ(fours.whole.first, &survey.files[1]);
  EXPECT_EQ(fours.whole.group, 2u);
  EXPECT_DOUBLE_EQ(*fives.whole.question(0).figures.mean, 8.0 / 3);
  EXPECT_DOUBLE_EQ(*fours.whole.question(0).figures.mean, 4.0);
  // Each class and grade against the whole of its own group.
  EXPECT_DOUBLE_EQ(*report.classes[0].question(0).difference, 1.0 / 3);
  EXPECT_DOUBLE_EQ(*report.classes[1].question(0).difference, 0.0);
  EXPECT_DOUBLE_EQ(*report.classes[2].question(1).difference, -2.0 / 3);
  EXPECT_EQ(fives.grades.at(0).respondents, 3);
  EXPECT_EQ(fours.grades.at(0).respondents, 1);
  EXPECT_EQ(fours.grades[0].group, 2u);
  EXPECT_EQ(twos.grades.at(0).question(1).maximum, 2);
  EXPECT_DOUBLE_EQ(*twos.whole.question(0).positive, 1.0);
  EXPECT_DOUBLE_EQ(*twos.whole.question(1).positive, 0.0);
  // A single class beside a group of two is likely a typo of its MAX pattern.
  EXPECT_FALSE(fives.lone);
  EXPECT_TRUE(fours.lone);
  EXPECT_TRUE(twos.lone);
}

TEST(SurveyReportTest, LoneOnlyBesideAGroupOfMore) {
  const struct {
    const char* name;
    std::vector<std::string> patterns;  // one class each
    std::vector<bool> lone;
  } cases[] = {
      {"one class alone", {"5"}, {false}},
      {"two groups of one", {"5", "4"}, {false, false}},
      {"beside two", {"5", "4", "5"}, {false, true}},
      {"a pattern of no positions", {"", "5", "5"}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SurveyFile> files;
    for (const std::string& pattern : c.patterns) {
      files.push_back(classFile("組" + std::to_string(files.size()), pattern,
                                {std::string(pattern.size(), '1')}));
    }
    const SurveyReport report = reportOf(surveyOf(std::move(files)));
    std::vector<bool> lone;
    for (const GroupReport& group : report.groups) lone.push_back(group.lone);
    EXPECT_EQ(lone, c.lone);
  }
  EXPECT_EQ(reportOf(surveyOf({classFile("x", "", {})})).groups.at(0).highestMaximum(), 0);
}

TEST(SurveyReportTest, FaultyAndBlankClassesBesideGoodOnes) {
  std::vector<SurveyFile> files;
  files.push_back(faultyFile("a0.txt"));
  files.push_back(classFile("1年1組", "55", {"12", "34"}, "二番目の題"));
  files.push_back(faultyFile("a2.txt", "壊れた題"));
  files.push_back(classFile("1年2組", "55", {"00", "00"}));
  Survey survey = surveyOf(std::move(files));
  survey.ignored = {{"readme.txt", 0}, {"memo.txt", 3}, {"zz.txt", 9}};
  survey.files[0].listed = 1;
  survey.files[1].listed = 2;
  survey.files[2].listed = 4;
  survey.files[3].listed = 5;
  const SurveyReport report = reportOf(survey);
  EXPECT_EQ(report.title, "二番目の題");  // the first title any file gave
  EXPECT_EQ(report.faulty, 2u);
  EXPECT_EQ(report.ignored, 3u);
  EXPECT_EQ(report.blank, 2);
  ASSERT_EQ(report.classes.size(), 2u);
  const Unit& blank = classNamed(report, "1年2組");
  EXPECT_EQ(blank.respondents, 0);
  EXPECT_EQ(blank.blank, 2);
  for (std::size_t at = 0; at < blank.questionCount(); ++at) {
    const QuestionFigures q = blank.question(at);
    EXPECT_EQ(q.figures.answered, 0);
    EXPECT_FALSE(q.figures.mean);
    EXPECT_FALSE(q.positive);
    EXPECT_FALSE(q.difference);
  }
  const GroupReport& group = report.groups.at(0);
  EXPECT_EQ(group.classes, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(group.whole.first, &survey.files[1]);
  EXPECT_EQ(group.whole.respondents, 2);
  EXPECT_DOUBLE_EQ(*group.whole.question(1).figures.mean, 3.0);
  EXPECT_DOUBLE_EQ(*classNamed(report, "1年1組").question(0).difference, 0.0);
  EXPECT_EQ(group.grades.at(0).respondents, 2);
  EXPECT_EQ(group.grades[0].first, &survey.files[1]);

  const struct {
    FileStatus status;
    std::string_view name;
    const SurveyFile* file;
  } listing[] = {
      {FileStatus::Ignored, "readme.txt", nullptr},
      {FileStatus::Faulty, "a0.txt", &survey.files[0]},
      {FileStatus::Good, "1年1組.txt", &survey.files[1]},
      {FileStatus::Ignored, "memo.txt", nullptr},
      {FileStatus::Faulty, "a2.txt", &survey.files[2]},
      {FileStatus::Good, "1年2組.txt", &survey.files[3]},
      {FileStatus::Ignored, "zz.txt", nullptr},
  };
  ASSERT_EQ(report.files.size(), std::size(listing));
  for (std::size_t f = 0; f < report.files.size(); ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(report.files[f].status, listing[f].status);
    EXPECT_EQ(report.files[f].name, listing[f].name);
    EXPECT_EQ(report.files[f].file, listing[f].file);
  }

  EXPECT_TRUE(survey.anyFaulty());
  EXPECT_FALSE(survey.anyUnreadable());  // faults of content, none of the file system
  Survey unreadable = surveyOf({classFile("1組", "5", {"1"}), faultyFile("b.txt")});
  EXPECT_FALSE(unreadable.anyUnreadable());
  unreadable.files[1].fault->unreadable = true;
  EXPECT_TRUE(unreadable.anyUnreadable());
  EXPECT_FALSE(surveyOf({classFile("1組", "5", {"1"})}).anyFaulty());

  // A faulty file's title counts when it is the first.
  const SurveyReport titled =
      reportOf(surveyOf({faultyFile("a.txt", "最初"), classFile("1組", "5", {"1"}, "次")}));
  EXPECT_EQ(titled.title, "最初");
}

// Last year beside this year: classes by name, grades by name within the paired group, and
// each group paired with last year's group of the same maxima, else with the group of its
// first class.
TEST(SurveyReportTest, LastYearIsPairedByNameAndByMaxima) {
  const Survey before =
      surveyOf({classFile("1年1組", "55", {"11", "33"}),  // 2, 2
                classFile("1年2組", "55", {"55", "55"}),  // 5, 5
                classFile("2年1組", "444", {"444"}), classFile("3年1組", "33", {"10"})});
  const Survey now = surveyOf({
      classFile("1年1組", "55", {"33", "33"}),  // 3, 3
      classFile("1年2組", "55", {"44", "55"}),  // 4.5, 4.5
      classFile("1年3組", "55", {"11"}),        // new: none last year
      classFile("2年1組", "4", {"1"}),          // other maxima: its first class pairs it
      classFile("3年1組", "33", {"33"}),        // nobody answered question 2 last year
      classFile("4年1組", "2", {"2"}),          // no group to pair with
  });
  const SurveyReport report = reportOf(now, &before);
  EXPECT_TRUE(report.hasPrevious);
  const struct {
    const char* name;
    int question;
    std::optional<double> previousMean;
    std::optional<double> change;
  } classes[] = {
      {"1年1組", 0, 2.0, 1.0},
      {"1年1組", 1, 2.0, 1.0},
      {"1年2組", 0, 5.0, -0.5},
      {"1年3組", 0, std::nullopt, std::nullopt},
      {"2年1組", 0, 4.0, -3.0},
      {"3年1組", 0, 1.0, 2.0},
      {"3年1組", 1, std::nullopt, std::nullopt},
      {"4年1組", 0, std::nullopt, std::nullopt},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.question + 1));
    const QuestionFigures& q =
        classNamed(report, c.name).question(static_cast<std::size_t>(c.question));
    EXPECT_EQ(q.previousMean, c.previousMean);
    EXPECT_EQ(q.change, c.change);
  }

  ASSERT_EQ(report.groups.size(), 4u);
  // The "55" group with last year's "55": its whole and its grade 1年.
  const GroupReport& fives = report.groups[0];
  EXPECT_DOUBLE_EQ(*fives.whole.question(0).previousMean, 3.5);
  EXPECT_DOUBLE_EQ(*fives.whole.question(0).change, 3.2 - 3.5);  // 3, 3, 4, 5, 1
  EXPECT_DOUBLE_EQ(*fives.grades.at(0).question(0).previousMean, 3.5);
  // "4" had no group last year: that of 2年1組, "444", whose grade 2年 it pairs.
  const GroupReport& four = report.groups[1];
  EXPECT_DOUBLE_EQ(*four.whole.question(0).previousMean, 4.0);
  EXPECT_DOUBLE_EQ(*four.whole.question(0).change, -3.0);
  EXPECT_DOUBLE_EQ(*four.grades.at(0).question(0).previousMean, 4.0);
  // "33" pairs with "33" by maxima.
  const GroupReport& threes = report.groups[2];
  EXPECT_DOUBLE_EQ(*threes.whole.question(0).previousMean, 1.0);
  EXPECT_FALSE(threes.whole.question(1).previousMean);
  EXPECT_FALSE(threes.whole.question(1).change);
  // "2" neither: nothing to compare.
  const GroupReport& two = report.groups[3];
  EXPECT_FALSE(two.whole.question(0).previousMean);
  EXPECT_FALSE(two.grades.at(0).question(0).previousMean);
}

TEST(SurveyReportTest, SameMaximaWinOverTheFirstClass) {
  // This year's 1年1組 was in last year's "4" group, but the "55" group pairs by maxima.
  const Survey before = surveyOf({classFile("1年1組", "4", {"1"}), classFile("X", "55", {"22"})});
  const Survey now = surveyOf({classFile("1年1組", "55", {"44"})});
  const SurveyReport report = reportOf(now, &before);
  const GroupReport& group = report.groups.at(0);
  EXPECT_DOUBLE_EQ(*group.whole.question(0).previousMean, 2.0);
  EXPECT_DOUBLE_EQ(*group.whole.question(1).previousMean, 2.0);
  EXPECT_FALSE(group.grades.at(0).question(0).previousMean);  // last year's "55" had no 1年
  // The class itself is paired by name, but a question only where both years have its maximum:
  // question 1 went from 4 answers to 5, question 2 was not asked last year.
  EXPECT_FALSE(report.classes[0].question(0).previousMean);
  EXPECT_FALSE(report.classes[0].question(0).change);
  EXPECT_FALSE(report.classes[0].question(1).previousMean);
}

// What the comparison could not pair, each class by its folded name: last year's faulty files
// counted, a class twice (the first file used), this year's new and last year's gone classes,
// and the questions whose maximum changed, one note per change with every class it concerns.
TEST(SurveyReportTest, ComparisonNotesWhatItCouldNotPair) {
  std::vector<SurveyFile> old;
  old.push_back(classFile("1年1組", "55", {"22"}));
  old.push_back(faultyFile("bad.txt"));
  old.push_back(classFile("１年１組", "55", {"44"}));  // the same class under NFKC
  old.push_back(classFile("A組", "5", {"3"}));
  old.push_back(classFile("1年3組", "55", {"11"}));
  old.push_back(classFile("B組", "535", {"1"}));
  old.push_back(classFile("C組", "5", {"1"}));
  old.push_back(classFile("gone", "5", {"1"}));
  const Survey before = surveyOf(std::move(old));
  const Survey now = surveyOf({
      classFile("a組", "5", {"5"}),  // A組 under case folding
      classFile("1年1組", "545", {"333"}),
      classFile("1年2組", "545", {"333"}),
      classFile("1年3組", "545", {"333"}),
      classFile("B組", "545", {"333"}),
      classFile("C組", "4", {"3"}),
  });
  const SurveyReport report = reportOf(now, &before);
  const Comparison& c = report.comparison;
  EXPECT_EQ(c.previousFiles, 8u);
  EXPECT_EQ(c.previousFaulty, 1u);
  ASSERT_EQ(c.twice.size(), 1u);
  EXPECT_EQ(c.twice[0].className, "１年１組");
  EXPECT_EQ(c.twice[0].used, "1年1組.txt");
  EXPECT_EQ(c.twice[0].other, "１年１組.txt");
  ASSERT_EQ(c.newClasses.size(), 1u);
  EXPECT_EQ(c.newClasses[0].className, "1年2組");
  EXPECT_EQ(c.newClasses[0].file, "1年2組.txt");
  ASSERT_EQ(c.goneClasses.size(), 1u);
  EXPECT_EQ(c.goneClasses[0].className, "gone");
  EXPECT_EQ(c.goneClasses[0].file, "gone.txt");
  // C組 had no question of its maximum: it is not among the compared.
  EXPECT_EQ(c.comparedClasses, 4u);

  const struct {
    int question;
    int before;
    int now;
    std::vector<std::string> classes;
  } changes[] = {
      {2, 5, 4, {"1年1組", "1年3組"}},
      {3, 0, 5, {"1年1組", "1年3組"}},  // not asked last year
      {2, 3, 4, {"B組"}},               // the same question and maximum now, another before
      {1, 5, 4, {"C組"}},               // the same maxima, another question
  };
  ASSERT_EQ(c.scaleChanges.size(), std::size(changes));
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.scaleChanges[i].question, changes[i].question);
    EXPECT_EQ(c.scaleChanges[i].before, changes[i].before);
    EXPECT_EQ(c.scaleChanges[i].now, changes[i].now);
    EXPECT_EQ(c.scaleChanges[i].classes, changes[i].classes);
  }

  const struct {
    const char* name;
    int question;
    std::optional<double> previousMean;
    std::optional<double> change;
  } classes[] = {
      {"a組", 0, 3.0, 2.0},
      {"1年1組", 0, 2.0, 1.0},  // the first file of the class, not the second
      {"1年1組", 1, std::nullopt, std::nullopt},
      {"1年1組", 2, std::nullopt, std::nullopt},
      {"1年2組", 0, std::nullopt, std::nullopt},
      {"B組", 0, 1.0, 2.0},
      {"B組", 1, std::nullopt, std::nullopt},
      {"B組", 2, std::nullopt, std::nullopt},  // nobody answered it last year
      {"C組", 0, std::nullopt, std::nullopt},
  };
  for (const auto& q : classes) {
    SCOPED_TRACE(std::string(q.name) + " " + std::to_string(q.question + 1));
    const QuestionFigures& figures =
        classNamed(report, q.name).question(static_cast<std::size_t>(q.question));
    EXPECT_EQ(figures.previousMean, q.previousMean);
    EXPECT_EQ(figures.change, q.change);
  }
  EXPECT_FALSE(reportOf(now).hasPrevious);
  EXPECT_EQ(reportOf(now).comparison.previousFiles, 0u);
}

// A grade beside last year's same grade and last year's grade before it (the same pupils),
// each of the classes of that grade with the same maximum; the first grade has no cohort.
TEST(SurveyReportTest, GradesBesideLastYearsGradeAndTheGradeBefore) {
  const Survey before = surveyOf({
      classFile("0年1組", "5", {"1"}), classFile("1年1組", "5", {"2"}),
      classFile("１年２組", "5", {"4"}),  // the same grade, full width
      classFile("1年3組", "4", {"4"}),    // another maximum: not taken
      classFile("2年1組", "5", {"1"}), classFile("8年1組", "5", {"3"}),
      classFile("9年1組", "5", {"5"}), classFile("5年1組", "5", {"2"}),
      classFile("99999年1組", "5", {"4"}), classFile("1000000年1組", "5", {"3"}),
      classFile("組", "5", {"5"}),  // no grade: only in the whole
  });
  const Survey now = surveyOf({
      classFile("1年1組", "5", {"5"}), classFile("2年1組", "5", {"3"}),
      classFile("3年1組", "5", {"2"}), classFile("10年1組", "5", {"4"}),
      classFile("100000年1組", "5", {"2"}),
      classFile("1000001年1組", "5", {"2"}),  // a number this long has no grade before it
      classFile("9年1組", "5", {"4"}), classFile("5年1組", "5", {"3"}),  // no 4年 last year
      classFile("6年1組", "5", {"0"}),  // nobody answered this year
  });
  const SurveyReport report = reportOf(now, &before);
  ASSERT_EQ(report.groups.size(), 1u);
  const GroupReport& group = report.groups[0];
  const struct {
    const char* grade;
    std::optional<double> previousMean;
    std::optional<double> change;
    std::optional<double> cohortPreviousMean;
    std::optional<double> cohortChange;
  } cases[] = {
      {"1年", 3.0, 2.0, std::nullopt, std::nullopt},
      {"2年", 1.0, 2.0, 3.0, 0.0},
      {"3年", std::nullopt, std::nullopt, 1.0, 1.0},
      {"10年", std::nullopt, std::nullopt, 5.0, -1.0},
      {"100000年", std::nullopt, std::nullopt, 4.0, -2.0},
      {"1000001年", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"9年", 5.0, -1.0, 3.0, 1.0},
      {"5年", 2.0, 1.0, std::nullopt, std::nullopt},
      {"6年", std::nullopt, std::nullopt, 2.0, std::nullopt},
  };
  ASSERT_EQ(group.grades.size(), std::size(cases));
  for (std::size_t g = 0; g < std::size(cases); ++g) {
    SCOPED_TRACE(cases[g].grade);
    const Unit& grade = group.grades[g];
    EXPECT_EQ(grade.name, cases[g].grade);
    const QuestionFigures& q = grade.question(0);
    EXPECT_EQ(q.previousMean, cases[g].previousMean);
    EXPECT_EQ(q.change, cases[g].change);
    EXPECT_EQ(q.cohortPreviousMean, cases[g].cohortPreviousMean);
    EXPECT_EQ(q.cohortChange, cases[g].cohortChange);
  }
  // The whole beside every class of last year with the maximum: 1 2 4 1 3 5 2 4 3 5.
  EXPECT_DOUBLE_EQ(*group.whole.question(0).previousMean, 3.0);
  EXPECT_DOUBLE_EQ(*group.whole.question(0).change, 25.0 / 8 - 3.0);
  EXPECT_FALSE(group.whole.question(0).cohortPreviousMean);

  // A question last year's classes did not have, and one nobody answered this year.
  const Survey shorter =
      surveyOf({classFile("1年1組", "5", {"3"}), classFile("2年1組", "5", {"3"})});
  const Survey longer = surveyOf({classFile("2年1組", "55", {"40"})});
  const SurveyReport twice = reportOf(longer, &shorter);
  const QuestionFigures& first = twice.groups.at(0).grades.at(0).question(0);
  EXPECT_EQ(first.previousMean, 3.0);
  EXPECT_EQ(first.change, 1.0);
  EXPECT_EQ(first.cohortChange, 1.0);
  const QuestionFigures& second = twice.groups[0].grades[0].question(1);
  EXPECT_FALSE(second.previousMean);
  EXPECT_FALSE(second.cohortPreviousMean);
  EXPECT_FALSE(twice.groups[0].whole.question(1).previousMean);
}

// A faulty file's class goes to the group of its maxima, else to one holding its grade, else
// to the first; a grade and the whole list it as left out beside how many they counted.
TEST(SurveyReportTest, FaultyClassesAreLeftOutOfTheirGroupAndGrade) {
  const auto faulty = [](std::string className, std::vector<std::uint8_t> maxima) {
    SurveyFile file = faultyFile(className + ".txt");
    file.className = std::move(className);
    file.maxima = std::move(maxima);
    return file;
  };
  std::vector<SurveyFile> files;
  files.push_back(classFile("1年1組", "55", {"11"}));
  files.push_back(classFile("1年2組", "55", {"11"}));
  files.push_back(classFile("3年1組", "55", {"11"}));
  files.push_back(classFile("2年1組", "4", {"1"}));
  files.push_back(classFile("組なし", "4", {"1"}));
  files.push_back(faulty("1年9組", {4}));  // its maxima over its grade
  files.push_back(faulty("2年9組", {}));   // its grade
  files.push_back(faulty("1年8組", {3}));  // maxima of no group: its grade
  files.push_back(faulty("", {}));         // the first group
  files.push_back(faulty("5年1組", {}));   // a grade of no group: the first
  const Survey survey = surveyOf(std::move(files));
  const SurveyReport report = reportOf(survey);
  ASSERT_EQ(report.groups.size(), 2u);
  const GroupReport& fives = report.groups[0];
  const GroupReport& four = report.groups[1];
  const auto names = [](const std::vector<const SurveyFile*>& listed) {
    std::vector<std::string> out;
    for (const SurveyFile* file : listed) out.push_back(file->name);
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(fives.faulty), (Names{"1年8組.txt", ".txt", "5年1組.txt"}));
  EXPECT_EQ(names(four.faulty), (Names{"1年9組.txt", "2年9組.txt"}));
  EXPECT_EQ(names(fives.whole.leftOut), names(fives.faulty));
  EXPECT_EQ(names(four.whole.leftOut), names(four.faulty));
  ASSERT_EQ(fives.grades.size(), 2u);
  ASSERT_EQ(four.grades.size(), 1u);
  const struct {
    const Unit* unit;
    std::size_t counted;
    Names leftOut;
  } units[] = {
      {&fives.whole, 3, {"1年8組.txt", ".txt", "5年1組.txt"}},
      {&fives.grades[0], 2, {"1年8組.txt"}},
      {&fives.grades[1], 1, {}},
      {&four.whole, 2, {"1年9組.txt", "2年9組.txt"}},
      {&four.grades[0], 1, {"2年9組.txt"}},
  };
  for (const auto& u : units) {
    SCOPED_TRACE(u.unit->name);
    EXPECT_EQ(u.unit->counted, u.counted);
    EXPECT_EQ(names(u.unit->leftOut), u.leftOut);
  }
  EXPECT_EQ(report.faulty, 5u);

  // Without a good file there is no group to list a faulty one in.
  const Survey none = surveyOf({faulty("1年1組", {5})});
  const SurveyReport empty = reportOf(none);
  EXPECT_TRUE(empty.groups.empty());
  EXPECT_EQ(empty.faultyClasses.size(), 1u);
}

// A group's list and the whole list of classes: good and faulty classes in listing order, a
// faulty one by its class name, else by its file's.
TEST(SurveyReportTest, ClassRowsKeepTheListingOrder) {
  std::vector<SurveyFile> files;
  files.push_back(faultyFile("f0.txt"));
  files.push_back(classFile("1組", "5", {"1"}));
  files.push_back(classFile("2組", "4", {"1"}));
  files.push_back(faultyFile("f3.txt"));
  files.back().className = "3組";
  files.back().maxima = {5};
  files.push_back(classFile("4組", "5", {"1"}));
  files.push_back(faultyFile("f5.txt"));
  files.back().maxima = {5};
  const Survey survey = surveyOf(std::move(files));
  const SurveyReport report = reportOf(survey);
  const auto shown = [](const std::vector<ClassRow>& rows) {
    std::vector<std::string> out;
    for (const ClassRow& row : rows) {
      out.push_back(row.unit != nullptr ? row.unit->name : "!" + faultyClassName(*row.faulty));
    }
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(shown(classRowsOf(report)), (Names{"!f0.txt", "1組", "2組", "!3組", "4組", "!f5.txt"}));
  ASSERT_EQ(report.groups.size(), 2u);
  EXPECT_EQ(shown(classRowsOf(report, report.groups[0])),
            (Names{"!f0.txt", "1組", "!3組", "4組", "!f5.txt"}));
  EXPECT_EQ(shown(classRowsOf(report, report.groups[1])), (Names{"2組"}));
}

}  // namespace
}  // namespace shukei
