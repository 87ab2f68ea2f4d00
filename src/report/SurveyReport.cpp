#include "report/SurveyReport.h"

#include <algorithm>

namespace shukei {
namespace {

constexpr std::string_view kYear = "年";
// Differences are of means of whole answers: a tolerance keeps 3.3 - 3.0 at 0.3.
constexpr double kTolerance = 1e-9;

QuestionFigures questionFigures(const ValueCounts& counts, int maximum, const Question& question) {
  QuestionFigures q;
  q.maximum = maximum;
  q.counts = counts;
  q.figures = figuresOf(counts);
  q.positive = positiveShare(counts, maximum, question.reversed);
  return q;
}

Unit unitOf(const Survey& survey, Scope scope, std::string name, const SurveyFile& first,
            std::size_t group, const std::vector<std::uint8_t>& maxima,
            const std::vector<ValueCounts>& counts) {
  Unit unit{scope, std::move(name), &first, group, 0, 0, 0, {}};
  unit.questions.reserve(counts.size());
  for (std::size_t q = 0; q < counts.size(); ++q) {
    unit.questions.push_back(
        questionFigures(counts[q], maxima[q], survey.question(static_cast<int>(q) + 1)));
  }
  return unit;
}

void addCounts(std::vector<ValueCounts>& sums, const std::vector<ValueCounts>& counts) {
  sums.resize(std::max(sums.size(), counts.size()), ValueCounts{});
  for (std::size_t q = 0; q < counts.size(); ++q) {
    for (std::size_t v = 0; v < ValueCounts{}.size(); ++v) sums[q][v] += counts[q][v];
  }
}

// The grades of a group's classes, each class given its grade.
std::vector<Unit> gradesOf(const Survey& survey, const SurveyGroup& group, std::size_t number,
                           std::vector<Unit>& classes, const std::vector<std::size_t>& members) {
  std::vector<std::string> names;
  std::vector<std::vector<ValueCounts>> sums;
  std::vector<const SurveyFile*> firsts;
  std::vector<long> respondents;
  for (const std::size_t c : members) {
    Unit& unit = classes[c];
    const std::optional<std::string> grade = gradeOf(unit.name);
    if (!grade) continue;
    auto found = std::find(names.begin(), names.end(), *grade);
    if (found == names.end()) {
      found = names.insert(names.end(), *grade);
      sums.emplace_back();
      firsts.push_back(unit.first);
      respondents.push_back(0);
    }
    const auto at = static_cast<std::size_t>(found - names.begin());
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

void setDifferences(Unit& unit, const Unit& whole) {
  for (std::size_t q = 0; q < unit.questions.size(); ++q) {
    const std::optional<double>& mean = unit.questions[q].figures.mean;
    const std::optional<double>& wholeMean = whole.questions[q].figures.mean;
    if (mean && wholeMean) unit.questions[q].difference = *mean - *wholeMean;
  }
}

void setPrevious(Unit& unit, const Unit* previous) {
  if (previous == nullptr) return;
  for (std::size_t q = 0; q < unit.questions.size() && q < previous->questions.size(); ++q) {
    QuestionFigures& now = unit.questions[q];
    now.previousMean = previous->questions[q].figures.mean;
    if (now.figures.mean && now.previousMean) now.change = *now.figures.mean - *now.previousMean;
  }
}

const Unit* named(const std::vector<Unit>& units, std::string_view name) {
  const auto found =
      std::find_if(units.begin(), units.end(), [name](const Unit& u) { return u.name == name; });
  return found == units.end() ? nullptr : &*found;
}

// The previous group to compare a group with: the one of the same maxima, else the one of
// its first class.
const GroupReport* previousGroup(const SurveyReport& now, const GroupReport& group,
                                 const SurveyReport& before) {
  for (const GroupReport& old : before.groups) {
    if (old.maxima == group.maxima) return &old;
  }
  const Unit* first = named(before.classes, now.classes[group.classes.front()].name);
  return first != nullptr ? &before.groupOf(*first) : nullptr;
}

void compare(SurveyReport& now, const SurveyReport& before) {
  now.hasPrevious = true;
  for (Unit& unit : now.classes) setPrevious(unit, named(before.classes, unit.name));
  for (GroupReport& group : now.groups) {
    const GroupReport* old = previousGroup(now, group, before);
    if (old == nullptr) continue;
    for (Unit& grade : group.grades) setPrevious(grade, named(old->grades, grade.name));
    setPrevious(group.whole, &old->whole);
  }
}

void listFiles(const Survey& survey, SurveyReport& report) {
  auto ignored = survey.ignored.begin();
  for (const SurveyFile& file : survey.files) {
    for (; ignored != survey.ignored.end() && ignored->listed < file.listed; ++ignored) {
      report.files.push_back({FileStatus::Ignored, ignored->name, nullptr});
    }
    report.files.push_back({file.fault ? FileStatus::Faulty : FileStatus::Good, file.name, &file});
  }
  for (; ignored != survey.ignored.end(); ++ignored) {
    report.files.push_back({FileStatus::Ignored, ignored->name, nullptr});
  }
}

}  // namespace

SurveyReport reportOf(const Survey& survey, const Survey* previous) {
  SurveyReport report;
  report.survey = &survey;
  std::vector<std::vector<std::size_t>> members(survey.groups.size());
  for (const SurveyFile& file : survey.files) {
    if (report.title.empty()) report.title = file.title;
    if (file.fault) {
      ++report.faulty;
      continue;
    }
    const SurveyGroup& group = survey.groups[file.group - 1];
    members[file.group - 1].push_back(report.classes.size());
    report.classes.push_back(
        unitOf(survey, Scope::File, file.className, file, file.group, group.maxima, file.counts));
    report.classes.back().respondents = file.respondents;
    report.classes.back().blank = file.blank;
    report.blank += file.blank;
  }
  for (std::size_t g = 0; g < survey.groups.size(); ++g) {
    const SurveyGroup& group = survey.groups[g];
    GroupReport out;
    out.number = g + 1;
    out.maxima = group.maxima;
    out.classes = members[g];
    const SurveyFile& first = survey.files[group.files.front()];
    out.grades = gradesOf(survey, group, g + 1, report.classes, members[g]);
    out.whole = unitOf(survey, Scope::Total, std::string(kWholeGroup), first, g + 1, group.maxima,
                       group.totals);
    out.whole.respondents = group.respondents;
    for (const std::size_t c : members[g]) setDifferences(report.classes[c], out.whole);
    for (Unit& grade : out.grades) setDifferences(grade, out.whole);
    report.anyGrades = report.anyGrades || !out.grades.empty();
    report.groups.push_back(std::move(out));
  }
  for (GroupReport& group : report.groups) {
    group.lone = group.classes.size() == 1 &&
                 std::any_of(report.groups.begin(), report.groups.end(),
                             [](const GroupReport& other) { return other.classes.size() > 1; });
  }
  report.ignored = survey.ignored.size();
  listFiles(survey, report);
  if (previous != nullptr) compare(report, reportOf(*previous));
  return report;
}

std::optional<std::string> gradeOf(std::string_view className) {
  std::string digits;
  std::size_t at = 0;
  while (at < className.size()) {
    const char c = className[at];
    if (c >= '0' && c <= '9') {
      digits += c;
      at += 1;
    } else if (className.substr(at, 2) == "\xEF\xBC" && at + 2 < className.size() &&
               static_cast<unsigned char>(className[at + 2]) >= 0x90 &&
               static_cast<unsigned char>(className[at + 2]) <= 0x99) {
      digits += static_cast<char>('0' + static_cast<unsigned char>(className[at + 2]) - 0x90);
      at += 3;
    } else {
      break;
    }
  }
  if (digits.empty() || className.substr(at, kYear.size()) != kYear) return std::nullopt;
  return digits + std::string(kYear);
}

std::optional<double> positiveShare(const ValueCounts& counts, int maximum, bool reversed) {
  const std::int64_t all = answered(counts);
  if (all == 0 || maximum < 2) return std::nullopt;
  const int width = maximum <= 3 ? 1 : 2;
  std::int64_t good = 0;
  for (int k = 0; k < width; ++k) {
    good += counts[static_cast<std::size_t>(reversed ? 1 + k : maximum - k)];
  }
  return static_cast<double>(good) / static_cast<double>(all);
}

std::string_view differenceMark(const std::optional<double>& difference) {
  if (!difference) return "";
  if (*difference >= kMarkedDifference - kTolerance) return "▲";
  if (*difference <= -kMarkedDifference + kTolerance) return "▼";
  return "";
}

}  // namespace shukei
