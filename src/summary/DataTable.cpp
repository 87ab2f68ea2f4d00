#include "summary/DataTable.h"

#include <algorithm>
#include <charconv>

#include "answers/ValueCounts.h"

namespace shukei {
namespace {

Cell optionalNumber(const std::optional<double>& x) { return x ? Cell::of(*x) : Cell{}; }

// The cells of one row; the texts stay those of the file or group they come from.
struct RowHead {
  std::string_view scope;
  std::size_t group;
  std::string_view file;
  std::string_view className;
  const SurveyFile& first;  // title, teacher and pattern come from it
};

void questionRows(const RowHead& head, const std::vector<std::uint8_t>& maxima,
                  const std::vector<ValueCounts>& counts, const std::function<void(Row)>& row) {
  std::array<Cell, kDataColumns.size()> cells{};
  for (std::size_t q = 0; q < counts.size(); ++q) {
    const Figures f = figuresOf(counts[q]);
    cells = {Cell::of(head.scope),
             Cell::of(static_cast<double>(head.group)),
             head.file.empty() ? Cell{} : Cell::of(head.file),
             Cell::of(head.className),
             Cell::of(head.first.title),
             Cell::of(head.first.teacher),
             Cell::of(head.first.pattern),
             Cell::of(static_cast<double>(q + 1)),
             Cell::of(static_cast<double>(maxima[q])),
             Cell::of(f.answered),
             Cell::of(f.noAnswer),
             optionalNumber(f.mean),
             optionalNumber(f.sd),
             optionalNumber(f.median)};
    for (std::size_t v = 1; v <= 9; ++v) cells[13 + v] = Cell::of(counts[q][v]);
    row(cells);
  }
}

}  // namespace

void forEachDataRow(const Survey& survey, const std::function<void(Row)>& row) {
  for (const SurveyFile& file : survey.files) {
    if (file.fault) continue;
    questionRows({"file", file.group, file.name, file.className, file}, file.maxima, file.counts,
                 row);
  }
  for (std::size_t g = 0; g < survey.groups.size(); ++g) {
    const SurveyGroup& group = survey.groups[g];
    const SurveyFile& first = survey.files[group.files.front()];
    questionRows({"total", g + 1, {}, kWholeGroup, first}, group.maxima, group.totals, row);
  }
}

std::array<Cell, kFileColumns.size()> fileRow(const SurveyFile& file) {
  auto text = [](const std::string& t) { return t.empty() ? Cell{} : Cell::of(t); };
  auto count = [](long n) { return n == 0 ? Cell{} : Cell::of(static_cast<double>(n)); };
  const FileFault* fault = file.fault ? &*file.fault : nullptr;
  return {text(file.name),
          text(file.className),
          text(file.title),
          text(file.teacher),
          text(file.pattern),
          fault ? Cell{} : Cell::of(static_cast<double>(file.respondents)),
          fault ? Cell::of(fault->message) : Cell::of(kGoodStatus),
          fault ? count(fault->line) : Cell{},
          fault ? count(fault->question) : Cell{},
          fault ? text(fault->character) : Cell{}};
}

std::string numberText(double x) {
  if (x == 0) return "0";
  // The exponent of the leading digit, from the scientific form of the same rounding.
  char buffer[64];
  auto done = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific,
                            kSignificantDigits - 1);
  const std::string_view scientific(buffer, static_cast<std::size_t>(done.ptr - buffer));
  const std::string_view tail = scientific.substr(scientific.find('e') + 1);
  int exponent = 0;
  std::from_chars(tail.data() + (tail.front() == '+' ? 1 : 0), tail.data() + tail.size(), exponent);
  const int decimals = std::max(0, kSignificantDigits - 1 - exponent);
  done = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  std::string text(buffer, done.ptr);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string twoDecimals(double x) {
  char buffer[64];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
  return std::string(buffer, done.ptr);
}

}  // namespace shukei
