#pragma once
// The survey as its three outputs show it, every figure computed once: per group its
// classes (the good answer files), its grades (from class names such as "1年2組") and the
// whole group, each with per question its counts, mean, deviation, median, positive share,
// its difference from the whole and, beside a previous survey, the previous mean and the
// change; and the files of the listing with their status. The writers only render it.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/ValueCounts.h"
#include "report/SurveyModel.h"

namespace shukei {

inline constexpr std::string_view kWholeGroup = "全体";

// A difference from the whole group of at least this much is marked ▲ or ▼.
inline constexpr double kMarkedDifference = 0.3;

struct QuestionFigures {
  int maximum = 0;
  bool reversed = false;  // a "[逆]" question: 1 is the good answer
  ValueCounts counts{};
  Figures figures;
  std::optional<double> positive;      // share of answers in the good end, 0 to 1
  std::optional<double> difference;    // mean minus the whole group's (classes and grades)
  std::optional<double> previousMean;  // the same one's mean in the previous survey
  std::optional<double> change;        // mean minus the previous mean
  // A grade's: the mean of last year's grade before it (the same pupils a year earlier) and
  // the mean minus it; nothing for the first grade and where the maximum differs.
  std::optional<double> cohortPreviousMean;
  std::optional<double> cohortChange;
};

enum class Scope { File, Grade, Total };

// A class, a grade or a whole group.
struct Unit {
  Scope scope = Scope::File;
  std::string name;                   // the class, "1年" or 全体
  const SurveyFile* first = nullptr;  // the class's file, or the first file of the grade or group
  std::size_t group = 0;              // from 1
  std::size_t grade = 0;              // a class's grade in its group's grades, from 1; 0: none
  long respondents = 0;
  long blank = 0;  // a class's blank sheets; not counted for a grade or a whole group
  // A grade's or whole group's figures, question 1 first. A class holds none: its figures are
  // worked out from its file's counts when asked, so that a survey of many classes keeps only
  // their counts until its outputs are written.
  std::vector<QuestionFigures> held;
  // A grade's or whole group's faulty classes, listing order: left out of its figures.
  std::vector<const SurveyFile*> leftOut;
  // A grade's or whole group's classes counted in its figures.
  std::size_t counted = 0;
  // A class's: the whole of its group, which its differences are from and which gives each
  // question's maximum and direction; and last year's class it is compared with, if any.
  const Unit* whole = nullptr;
  const SurveyFile* previous = nullptr;

  std::size_t questionCount() const;
  // The figures of question q (from 0): a grade's or whole's as held, a class's worked out.
  QuestionFigures question(std::size_t q) const;
};

struct GroupReport {
  std::size_t number = 0;  // from 1
  std::vector<std::uint8_t> maxima;
  std::vector<std::size_t> classes;  // places in SurveyReport::classes, listing order
  // The faulty answer files taken for its classes (of its maxima, else of one of its grades,
  // else of the first group), listing order: shown in its lists, left out of its figures.
  std::vector<const SurveyFile*> faulty;
  std::vector<Unit> grades;  // in the order of their first class; none without grades
  Unit whole;
  // A single class while another group holds more: its MAX pattern is likely a typo.
  bool lone = false;

  // The largest position maximum; 0 for a pattern of no positions ("x=").
  int highestMaximum() const {
    return maxima.empty() ? 0 : *std::max_element(maxima.begin(), maxima.end());
  }
};

enum class FileStatus { Good, Faulty, Ignored };

struct FileEntry {
  FileStatus status = FileStatus::Good;
  std::string_view name;
  const SurveyFile* file = nullptr;      // nothing for an ignored file
  const IgnoredFile* ignored = nullptr;  // an ignored file's
};

// What could not be compared with the previous survey, so that every output says it.
struct Comparison {
  struct Unpaired {
    std::string className;
    std::string file;
  };
  // A question whose maximum differs between the years (0 before: it had no such question),
  // with the classes of this year it concerns.
  struct ScaleChange {
    int question = 0;
    int before = 0;
    int now = 0;
    std::vector<std::string> classes;
  };
  // A class twice in the previous folder: the first file in listing order is used.
  struct Twice {
    std::string className;
    std::string used;
    std::string other;
  };
  std::vector<Unpaired> newClasses;   // this year's classes without one last year
  std::vector<Unpaired> goneClasses;  // last year's classes without one this year
  std::vector<ScaleChange> scaleChanges;
  std::vector<Twice> twice;
  std::size_t previousFiles = 0;    // answer files of the previous folder
  std::size_t previousFaulty = 0;   // of them faulty
  std::size_t comparedClasses = 0;  // classes with at least one question compared
};

struct SurveyReport {
  SurveyReport() = default;
  // Its classes point at their groups' wholes in it: a copy would point into this one. Moved,
  // the groups stay where they are.
  SurveyReport(const SurveyReport&) = delete;
  SurveyReport& operator=(const SurveyReport&) = delete;
  SurveyReport(SurveyReport&&) noexcept = default;
  SurveyReport& operator=(SurveyReport&&) noexcept = default;
  ~SurveyReport() = default;

  const Survey* survey = nullptr;
  std::string title;  // the first title of the files
  // What the outputs stand under, set by the run: the school and survey (the folder's name
  // unless given), and the day the summary was made ("2026年12月31日").
  std::string heading;
  std::string madeOn;
  std::vector<Unit> classes;  // every good file, listing order
  std::vector<GroupReport> groups;
  std::vector<FileEntry> files;  // the listing's answer files and ignored ".txt" files
  // Every faulty answer file, listing order: each is still a class of the report.
  std::vector<const SurveyFile*> faultyClasses;
  bool hasPrevious = false;
  Comparison comparison;
  bool anyGrades = false;
  std::size_t faulty = 0;
  std::size_t ignored = 0;
  long blank = 0;

  const Question& question(int q) const { return survey->question(q); }
  const GroupReport& groupOf(const Unit& unit) const { return groups[unit.group - 1]; }
};

// A class's place in a group's list: a class of the report, or a faulty file in its stead.
struct ClassRow {
  const Unit* unit = nullptr;
  const SurveyFile* faulty = nullptr;
};
// The classes of a group, good and faulty, in listing order.
std::vector<ClassRow> classRowsOf(const SurveyReport& report, const GroupReport& group);
// Every class of the report, good and faulty, in listing order.
std::vector<ClassRow> classRowsOf(const SurveyReport& report);

// The name a faulty file's class goes by: its class name, else its file name.
std::string faultyClassName(const SurveyFile& file);

// The report of survey, compared with previous when given: a class with the class of the
// same name under NFKC and case folding, a grade and the whole with every previous class of
// the grade (or every one) of the same maximum, a question only where both years have the
// same maximum. Both must outlive it.
SurveyReport reportOf(const Survey& survey, const Survey* previous = nullptr);

// The grade a class name begins with ("1年1組", "１年２組" give "1年"), or nothing.
std::optional<std::string> gradeOf(std::string_view className);

// The share of answers in the good end of 1 to maximum: the top two values (the bottom
// two when reversed); the top or bottom one when maximum is 2 or 3, where two would take in
// the middle or every answer. Nothing when nobody answered.
std::optional<double> positiveShare(const ValueCounts& counts, int maximum, bool reversed);

// "▲" or "▼" for a difference of at least kMarkedDifference, else "".
std::string_view differenceMark(const std::optional<double>& difference);

// The title and the words shown beside marked differences.
inline constexpr std::string_view kMarkRule =
    "▲: 全体の平均より 0.3 以上高い　▼: 0.3 以上低い（[逆] の設問は低いほうがよい回答）";

}  // namespace shukei
