/*
 * Gathers answer files into a survey: add puts a good file into the group of its maxima and sums
 * its counts there, while a faulty one is only kept in the list, and the other methods look up
 * what was stored.
 */
#include "report/SurveyModel.h"

#include <algorithm>

namespace shukei {

void Survey::add(SurveyFile file) {
  if (!file.fault) {
    auto found = std::find_if(groups.begin(), groups.end(),
                              [&file](const SurveyGroup& g) { return g.maxima == file.maxima; });
    if (found == groups.end()) {
      found = groups.insert(groups.end(), SurveyGroup{file.maxima, {}, {}, 0});
      found->totals.resize(file.maxima.size(), ValueCounts{});
    }
    file.group = static_cast<std::size_t>(found - groups.begin()) + 1;
    // The file goes to the end of files below, so its place is the present size; it is moved last
    // because its counts are still read here.
    found->files.push_back(files.size());
    found->respondents += file.respondents;
    for (std::size_t q = 0; q < file.counts.size(); ++q) {
      const ValueCounts counts = file.counts[q];
      for (std::size_t v = 0; v < counts.size(); ++v) found->totals[q][v] += counts[v];
    }
  }
  files.push_back(std::move(file));
}

bool Survey::anyFaulty() const {
  return std::any_of(files.begin(), files.end(), [](const SurveyFile& f) { return f.fault; });
}

bool Survey::anyUnreadable() const {
  return std::any_of(files.begin(), files.end(),
                     [](const SurveyFile& f) { return f.fault && f.fault->unreadable; });
}

std::string_view Survey::questionText(int q) const { return question(q).text; }

const Question& Survey::question(int q) const {
  static const Question kNone;
  // For q = 0 this wraps to the largest size_t, so one comparison covers both ends.
  const auto at = static_cast<std::size_t>(q - 1);
  return at < questions.size() ? questions[at] : kNone;
}

std::string questionName(int q) { return "問" + std::to_string(q); }

}  // namespace shukei
