/*
 * Builds the report of a survey and, when a previous survey is given, the comparison with it.
 * reportOf first makes a unit per good file, then each group's grades and whole, then points the
 * classes at their wholes; the file list, the faulty files and the comparison follow, since they
 * read what those steps set. Grades and wholes hold their figures, while a class works its own out
 * on each call of Unit::question from its file's counts and its group's whole. Units and rows
 * refer to files by pointer into the surveys, and to classes by place or pointer in the report.
 */
#include "report/SurveyReport.h"

#include <algorithm>
#include <map>

#include "text/FoldedName.h"

namespace shukei {
namespace {

constexpr std::string_view kYear = "年";
// Differences are of means of whole answers: a tolerance keeps 3.3 - 3.0 at 0.3.
constexpr double kTolerance = 1e-9;

QuestionFigures questionFigures(const ValueCounts& counts, int maximum, const Question& question) {
  QuestionFigures q;
  q.maximum = maximum;
  q.reversed = question.reversed;
  q.counts = counts;
  q.figures = figuresOf(counts);
  q.positive = positiveShare(counts, maximum, question.reversed);
  return q;
}

// A grade or a whole group, its figures held.
Unit unitOf(const Survey& survey, Scope scope, std::string name, const SurveyFile& first,
            std::size_t group, const std::vector<std::uint8_t>& maxima,
            const std::vector<ValueCounts>& counts) {
  // The class pointers whole and previous stay null here, and respondents starts at 0 for the
  // caller to set.
  Unit unit{scope, std::move(name), &first, group, 0, 0, 0, {}, {}, 0, nullptr, nullptr};
  unit.held.reserve(counts.size());
  for (std::size_t q = 0; q < counts.size(); ++q) {
    unit.held.push_back(
        questionFigures(counts[q], maxima[q], survey.question(static_cast<int>(q) + 1)));
  }
  return unit;
}

// The sums of a new grade start empty and grow to the longest file added.
void addCounts(std::vector<ValueCounts>& sums, const FileCounts& counts) {
  sums.resize(std::max(sums.size(), counts.size()), ValueCounts{});
  for (std::size_t q = 0; q < counts.size(); ++q) {
    const ValueCounts question = counts[q];
    for (std::size_t v = 0; v < question.size(); ++v) sums[q][v] += question[v];
  }
}

// The grades of a group's classes, each class given its grade.
std::vector<Unit> gradesOf(const Survey& survey, const SurveyGroup& group, std::size_t number,
                           std::vector<Unit>& classes, const std::vector<std::size_t>& members) {
  // These four run in parallel: one place in each belongs to the same grade, in the order in which
  // the grades first turn up.
  std::vector<std::string> names;
  std::vector<std::vector<ValueCounts>> sums;
  std::vector<const SurveyFile*> firsts;
  std::vector<long> respondents;
  for (const std::size_t c : members) {
    Unit& unit = classes[c];
    const std::optional<std::string> grade = gradeOf(unit.name);
    // A class without a grade keeps grade 0 and counts only in the whole group.
    if (!grade) continue;
    auto found = std::find(names.begin(), names.end(), *grade);
    if (found == names.end()) {
      found = names.insert(names.end(), *grade);
      sums.emplace_back();
      firsts.push_back(unit.first);
      respondents.push_back(0);
    }
    const auto at = static_cast<std::size_t>(found - names.begin());
    // Counted from 1 because 0 means no grade; placeFaulty takes the 1 off again.
    unit.grade = at + 1;
    addCounts(sums[at], unit.first->counts);
    respondents[at] += unit.respondents;
  }
  std::vector<Unit> grades;
  for (std::size_t g = 0; g < names.size(); ++g) {
    grades.push_back(
        unitOf(survey, Scope::Grade, names[g], *firsts[g], number, group.maxima, sums[g]));
    grades.back().respondents = respondents[g];
  }
  return grades;
}

// A difference stays empty where either side has no mean, rather than becoming 0.
void setDifferences(Unit& unit, const Unit& whole) {
  for (std::size_t q = 0; q < unit.held.size(); ++q) {
    const std::optional<double>& mean = unit.held[q].figures.mean;
    const std::optional<double>& wholeMean = whole.held[q].figures.mean;
    if (mean && wholeMean) unit.held[q].difference = *mean - *wholeMean;
  }
}

// Last year's classes as the comparison takes them: the good files, the first of each class
// name (folded) in listing order, each with its folded name and grade.
struct Before {
  struct Class {
    const SurveyFile* file;
    std::string key;
    std::string grade;  // folded; empty without one
    bool paired = false;
  };
  std::vector<Class> classes;
  std::map<std::string, std::size_t> byKey;
};

Before beforeOf(const Survey& previous, Comparison& comparison) {
  Before before;
  for (const SurveyFile& file : previous.files) {
    ++comparison.previousFiles;
    if (file.fault) {
      ++comparison.previousFaulty;
      continue;
    }
    std::string key = foldedName(file.className);
    const auto found = before.byKey.find(key);
    // A later file of the same folded name is only noted in twice; its answers enter no figure of
    // the previous year.
    if (found != before.byKey.end()) {
      comparison.twice.push_back(
          {file.className, before.classes[found->second].file->name, file.name});
      continue;
    }
    const std::optional<std::string> grade = gradeOf(file.className);
    // The map gets a copy of the key before the next statement moves it away; in the other order
    // it would store a moved-from string. It holds a place and not a pointer, because classes may
    // still reallocate as it grows.
    before.byKey.emplace(key, before.classes.size());
    before.classes.push_back({&file, std::move(key), grade ? foldedName(*grade) : std::string()});
  }
  return before;
}

std::optional<double> meanOf(const ValueCounts& counts) { return figuresOf(counts).mean; }

// The mean of question q over last year's classes of grade (every class when empty) whose
// maximum of q is maximum.
std::optional<double> previousMean(const Before& before, std::string_view grade, std::size_t q,
                                   int maximum) {
  ValueCounts sum{};
  bool any = false;
  for (const Before::Class& c : before.classes) {
    if (!grade.empty() && c.grade != grade) continue;
    const SurveyFile& file = *c.file;
    if (q >= file.maxima.size() || file.maxima[q] != maximum) continue;
    const ValueCounts counts = file.counts[q];
    // Counts are pooled before the mean is taken, so a class weighs by its answers: 10 answers
    // with mean 3 and 30 with mean 4 give 3.75, not 3.5.
    for (std::size_t v = 0; v < sum.size(); ++v) sum[v] += counts[v];
    any = true;
  }
  return any ? meanOf(sum) : std::nullopt;
}

void setChange(QuestionFigures& now) {
  if (now.figures.mean && now.previousMean) now.change = *now.figures.mean - *now.previousMean;
}

void noteScaleChange(Comparison& comparison, int question, int before, int now,
                     const std::string& className) {
  // There is one entry per question and pair of maxima. If question 4 went from 4 to 5 in one
  // class and from 3 to 5 in another, that makes two entries, each with its own classes.
  auto found = std::find_if(comparison.scaleChanges.begin(), comparison.scaleChanges.end(),
                            [&](const Comparison::ScaleChange& c) {
                              return c.question == question && c.before == before && c.now == now;
                            });
  if (found == comparison.scaleChanges.end()) {
    found =
        comparison.scaleChanges.insert(comparison.scaleChanges.end(), {question, before, now, {}});
  }
  found->classes.push_back(className);
}

void compareClass(Unit& unit, Before& before, Comparison& comparison) {
  const auto found = before.byKey.find(foldedName(unit.name));
  if (found == before.byKey.end()) {
    comparison.newClasses.push_back({unit.name, unit.first->name});
    return;
  }
  Before::Class& old = before.classes[found->second];
  // Read by compare once every class has been through here: what is still unpaired then is listed
  // as gone.
  old.paired = true;
  unit.previous = old.file;
  bool compared = false;
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    // Needs unit.whole, which reportOf sets before it calls compare.
    const int now = unit.whole->held[q].maximum;
    // 0 stands for a question the earlier file did not have, so it is noted as a scale change from
    // 0.
    const int was = q < old.file->maxima.size() ? old.file->maxima[q] : 0;
    if (was != now) {
      noteScaleChange(comparison, static_cast<int>(q) + 1, was, now, unit.name);
      continue;
    }
    compared = true;
  }
  // One question with an unchanged maximum is enough for the class to count as compared, even if
  // others changed their scale.
  if (compared) ++comparison.comparedClasses;
}

// The grade before "N年": "N-1年"; empty for the first grade or a name without a number.
std::string gradeBefore(const std::string& grade) {
  std::size_t digits = 0;
  while (digits < grade.size() && grade[digits] >= '0' && grade[digits] <= '9') ++digits;
  // At most six digits are let through, so std::stoi cannot throw for a number too large for int.
  if (digits == 0 || digits > 6) return {};
  const int number = std::stoi(grade.substr(0, digits));
  if (number <= 1) return {};
  // "3年" gives "2年". The result is folded because previousMean compares it with the folded grades
  // in Before.
  return foldedName(std::to_string(number - 1) + grade.substr(digits));
}

void compareGroup(GroupReport& group, const Before& before) {
  for (Unit& grade : group.grades) {
    // The name is folded to match Before::Class::grade. The key finds last year's classes of the
    // same grade, the cohort those of the grade below, which for "2年" is "1年".
    const std::string key = foldedName(grade.name);
    const std::string cohort = gradeBefore(grade.name);
    for (std::size_t q = 0; q < grade.held.size(); ++q) {
      QuestionFigures& now = grade.held[q];
      now.previousMean = previousMean(before, key, q, now.maximum);
      setChange(now);
      if (cohort.empty()) continue;
      now.cohortPreviousMean = previousMean(before, cohort, q, now.maximum);
      if (now.figures.mean && now.cohortPreviousMean) {
        now.cohortChange = *now.figures.mean - *now.cohortPreviousMean;
      }
    }
  }
  for (std::size_t q = 0; q < group.whole.held.size(); ++q) {
    QuestionFigures& now = group.whole.held[q];
    // An empty grade takes in every class of last year whose maximum for this question is the
    // same, whatever group it was in.
    now.previousMean = previousMean(before, {}, q, now.maximum);
    setChange(now);
  }
}

void compare(SurveyReport& now, const Survey& previous) {
  now.hasPrevious = true;
  Comparison& comparison = now.comparison;
  // Before is built first and then changed by compareClass, which marks the classes it pairs. The
  // loop for goneClasses must come after all of those calls, or paired classes would be listed as
  // gone.
  Before before = beforeOf(previous, comparison);
  for (Unit& unit : now.classes) compareClass(unit, before, comparison);
  for (const Before::Class& old : before.classes) {
    if (!old.paired) comparison.goneClasses.push_back({old.file->className, old.file->name});
  }
  for (GroupReport& group : now.groups) compareGroup(group, before);
}

// The group a faulty file's class is listed in: the one of its maxima, else one holding its
// grade, else the first; none without a group.
GroupReport* groupOfFaulty(SurveyReport& report, const SurveyFile& file) {
  if (report.groups.empty()) return nullptr;
  for (GroupReport& group : report.groups) {
    // Empty maxima tell nothing about where the file belongs, so they must not match a group whose
    // own maxima are empty; such a file is placed by its grade instead.
    if (!file.maxima.empty() && group.maxima == file.maxima) return &group;
  }
  const std::optional<std::string> grade = gradeOf(file.className);
  if (grade) {
    for (GroupReport& group : report.groups) {
      for (const Unit& unit : group.grades) {
        if (unit.name == *grade) return &group;
      }
    }
  }
  return &report.groups.front();
}

// Counts the classes behind each figure and hands each faulty file to a group. It needs the grade
// numbers that gradesOf wrote into the classes.
void placeFaulty(SurveyReport& report) {
  for (GroupReport& group : report.groups) {
    group.whole.counted = group.classes.size();
    for (const std::size_t c : group.classes) {
      const Unit& unit = report.classes[c];
      if (unit.grade > 0) ++group.grades[unit.grade - 1].counted;
    }
  }
  for (const SurveyFile* file : report.faultyClasses) {
    GroupReport* group = groupOfFaulty(report, *file);
    if (group == nullptr) continue;
    group->faulty.push_back(file);
    group->whole.leftOut.push_back(file);
    const std::optional<std::string> grade = gradeOf(file->className);
    // A file placed by its maxima, or in the first group for want of a better one, may have a
    // grade that this group lacks; it is then left out of the whole only.
    for (Unit& unit : group->grades) {
      if (grade && unit.name == *grade) unit.leftOut.push_back(file);
    }
  }
}

void listFiles(const Survey& survey, SurveyReport& report) {
  report.files.reserve(survey.files.size() + survey.ignored.size());
  auto ignored = survey.ignored.begin();
  for (const SurveyFile& file : survey.files) {
    // Merges two lists that are each in listing order: ignored files listed before this one go
    // first. With answer files at places 0 and 2 and an ignored file at 1, the entries come out as
    // 0, 1, 2.
    for (; ignored != survey.ignored.end() && ignored->listed < file.listed; ++ignored) {
      report.files.push_back({FileStatus::Ignored, ignored->name, nullptr, &*ignored});
    }
    report.files.push_back(
        {file.fault ? FileStatus::Faulty : FileStatus::Good, file.name, &file, nullptr});
  }
  // What is left was listed after the last answer file.
  for (; ignored != survey.ignored.end(); ++ignored) {
    report.files.push_back({FileStatus::Ignored, ignored->name, nullptr, &*ignored});
  }
}

}  // namespace

// The order of the steps matters: gradesOf needs the finished classes and the members of each
// group, setDifferences the finished whole, and the pointers to the wholes a list of groups that
// no longer grows. placeFaulty and compare rely on all of these.
SurveyReport reportOf(const Survey& survey, const Survey* previous) {
  SurveyReport report;
  report.survey = &survey;
  std::vector<std::vector<std::size_t>> members(survey.groups.size());
  report.classes.reserve(survey.files.size());
  for (const SurveyFile& file : survey.files) {
    // Taken before the fault is looked at, so a faulty file whose title was read can give the
    // report its title.
    if (report.title.empty()) report.title = file.title;
    if (file.fault) {
      ++report.faulty;
      report.faultyClasses.push_back(&file);
      continue;
    }
    // The place is noted before the unit is added, so it is the place the unit is about to take.
    // The file's group counts from 1, members from 0.
    members[file.group - 1].push_back(report.classes.size());
    report.classes.push_back({Scope::File,
                              file.className,
                              &file,
                              file.group,
                              0,
                              file.respondents,
                              file.blank,
                              {},
                              {},
                              0,
                              nullptr,
                              nullptr});
    report.blank += file.blank;
  }
  for (std::size_t g = 0; g < survey.groups.size(); ++g) {
    const SurveyGroup& group = survey.groups[g];
    GroupReport out;
    out.number = g + 1;
    out.maxima = group.maxima;
    out.classes = members[g];
    // Survey::add makes a group only for a file that joins it at once, so files has a first
    // element.
    const SurveyFile& first = survey.files[group.files.front()];
    // Also writes each class's grade number into report.classes.
    out.grades = gradesOf(survey, group, g + 1, report.classes, members[g]);
    out.whole = unitOf(survey, Scope::Total, std::string(kWholeGroup), first, g + 1, group.maxima,
                       group.totals);
    out.whole.respondents = group.respondents;
    for (Unit& grade : out.grades) setDifferences(grade, out.whole);
    report.anyGrades = report.anyGrades || !out.grades.empty();
    report.groups.push_back(std::move(out));
  }
  // Each class against its group's whole, now that the groups stand where they stay.
  for (const GroupReport& group : report.groups) {
    for (const std::size_t c : group.classes) report.classes[c].whole = &group.whole;
  }
  for (GroupReport& group : report.groups) {
    // Group sizes of 1 and 12 mark the first as lone; with sizes 1 and 1, or with a single group,
    // none is marked.
    group.lone = group.classes.size() == 1 &&
                 std::any_of(report.groups.begin(), report.groups.end(),
                             [](const GroupReport& other) { return other.classes.size() > 1; });
  }
  report.ignored = survey.ignored.size();
  listFiles(survey, report);
  placeFaulty(report);
  // Comes last because compareClass reads each class's whole, and compareGroup the figures held by
  // the grades and wholes.
  if (previous != nullptr) compare(report, *previous);
  return report;
}

std::size_t Unit::questionCount() const {
  // A class holds no figures, so its group's whole tells how many questions it has; until that
  // pointer is set the answer is 0.
  return scope == Scope::File && whole != nullptr ? whole->held.size() : held.size();
}

// q must be below questionCount(), as no range is checked here. For a class the figures are
// computed anew on each call, so a caller that needs several of them does better to keep the
// result.
QuestionFigures Unit::question(std::size_t q) const {
  if (scope != Scope::File || whole == nullptr) return held[q];
  const QuestionFigures& of = whole->held[q];
  QuestionFigures figures;
  // Maximum and direction come from the whole, as all classes of a group share the same maxima.
  figures.maximum = of.maximum;
  figures.reversed = of.reversed;
  figures.counts = first->counts[q];
  figures.figures = figuresOf(figures.counts);
  figures.positive = positiveShare(figures.counts, of.maximum, of.reversed);
  if (figures.figures.mean && of.figures.mean) {
    figures.difference = *figures.figures.mean - *of.figures.mean;
  }
  // Last year's mean only where the question had the same maximum then.
  if (previous != nullptr && q < previous->maxima.size() && previous->maxima[q] == of.maximum) {
    figures.previousMean = meanOf(previous->counts[q]);
    setChange(figures);
  }
  return figures;
}

namespace {

// Both lists must be in listing order: each faulty file goes before the first class listed after
// it. The rows point into report.classes, so they hold only while the report stays in place.
std::vector<ClassRow> merged(const SurveyReport& report, const std::vector<std::size_t>& classes,
                             const std::vector<const SurveyFile*>& faultyFiles) {
  std::vector<ClassRow> rows;
  rows.reserve(classes.size() + faultyFiles.size());
  auto faulty = faultyFiles.begin();
  for (const std::size_t c : classes) {
    const Unit& unit = report.classes[c];
    for (; faulty != faultyFiles.end() && (*faulty)->listed < unit.first->listed; ++faulty) {
      rows.push_back({nullptr, *faulty});
    }
    rows.push_back({&unit, nullptr});
  }
  for (; faulty != faultyFiles.end(); ++faulty) rows.push_back({nullptr, *faulty});
  return rows;
}

}  // namespace

std::vector<ClassRow> classRowsOf(const SurveyReport& report, const GroupReport& group) {
  return merged(report, group.classes, group.faulty);
}

std::vector<ClassRow> classRowsOf(const SurveyReport& report) {
  // Every place in report.classes, which is already in listing order.
  std::vector<std::size_t> all(report.classes.size());
  for (std::size_t c = 0; c < all.size(); ++c) all[c] = c;
  return merged(report, all, report.faultyClasses);
}

std::string faultyClassName(const SurveyFile& file) {
  return file.className.empty() ? file.name : file.className;
}

std::optional<std::string> gradeOf(std::string_view className) {
  std::string digits;
  std::size_t at = 0;
  while (at < className.size()) {
    const char c = className[at];
    if (c >= '0' && c <= '9') {
      // Digits are gathered in half width, so "１年２組" and "1年2組" both give "1年" and fall into one
      // grade.
      digits += c;
      at += 1;
    } else if (className.substr(at, 2) == "\xEF\xBC" && at + 2 < className.size() &&
               static_cast<unsigned char>(className[at + 2]) >= 0x90 &&
               static_cast<unsigned char>(className[at + 2]) <= 0x99) {
      // The third byte of a full-width digit runs from 0x90 for 0 to 0x99 for 9, so 0x92 gives
      // '2'.
      digits += static_cast<char>('0' + static_cast<unsigned char>(className[at + 2]) - 0x90);
      at += 3;
    } else {
      break;
    }
  }
  // The digits must stand at the start with 年 right after them: "12組" has no grade, and neither
  // has a name that begins with another character.
  if (digits.empty() || className.substr(at, kYear.size()) != kYear) return std::nullopt;
  return digits + std::string(kYear);
}

std::optional<double> positiveShare(const ValueCounts& counts, int maximum, bool reversed) {
  const std::int64_t all = answered(counts);
  // Leaves early before a division by zero, and for a maximum below 2, where there is no good end
  // to tell from a bad one.
  if (all == 0 || maximum < 2) return std::nullopt;
  const int width = maximum <= 3 ? 1 : 2;
  std::int64_t good = 0;
  for (int k = 0; k < width; ++k) {
    // Counts are indexed by the answer's value. With maximum 5 this adds values 5 and 4, or 1 and
    // 2 when reversed; with maximum 3 only value 3, or only 1.
    good += counts[static_cast<std::size_t>(reversed ? 1 + k : maximum - k)];
  }
  return static_cast<double>(good) / static_cast<double>(all);
}

// The mark tells the direction of the difference, not whether it is good: a reversed question with
// a higher mean gets ▲ as well.
std::string_view differenceMark(const std::optional<double>& difference) {
  if (!difference) return "";
  // In double, 3.3 - 3.0 is about 0.2999999999999998, just below 0.3 but above the bound lowered
  // by the tolerance, so it is still marked.
  if (*difference >= kMarkedDifference - kTolerance) return "▲";
  if (*difference <= -kMarkedDifference + kTolerance) return "▼";
  return "";
}

}  // namespace shukei
