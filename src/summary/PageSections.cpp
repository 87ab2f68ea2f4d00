// The overview and the class pages of xsummary.html.

#include <algorithm>
#include <vector>

#include "summary/HtmlPage.h"
#include "summary/SummaryTexts.h"

namespace shukei {
namespace {

// The overview's columns: the class, its count, then as many figures as the table has,
// which share what is left of its width (--columns in the page's style).
constexpr std::string_view kOverviewTable =
    "<table class=\"overview\"><colgroup><col class=name><col class=count></colgroup>";

// Where a mean stands among the classes' means of its question, 0 (lowest) to 1, as the
// workbook's 3-colour scale places it: the lowest, the median and the highest.
class ColumnScale {
 public:
  // Takes the means by value because it sorts them. For 2.0, 3.0, 3.4 and 4.0 the low is 2.0, the
  // high 4.0 and the middle 3.2, halfway between the two central means. With no means the three
  // stay 0, and overviewRow then has no class mean to look up.
  explicit ColumnScale(std::vector<double> means) {
    if (means.empty()) return;
    std::sort(means.begin(), means.end());
    m_low = means.front();
    m_high = means.back();
    const std::size_t n = means.size();
    m_middle = n % 2 == 1 ? means[n / 2] : (means[n / 2 - 1] + means[n / 2]) / 2;
  }
  // Each half of the scale is stretched on its own, so one outlying class does not squeeze the
  // others on the far side of the median. With low 2.0, middle 3.2 and high 4.0, a mean of 2.6
  // gives 0.25 and 3.6 gives 0.75. Where a half has no width, as with a single class or equal
  // means, the answer is 0.5 instead of a division by zero.
  double at(double mean) const {
    if (mean <= m_middle) return m_middle > m_low ? 0.5 * (mean - m_low) / (m_middle - m_low) : 0.5;
    return m_high > m_middle ? 0.5 + 0.5 * (mean - m_middle) / (m_high - m_middle) : 0.5;
  }

 private:
  double m_low = 0, m_middle = 0, m_high = 0;
};

std::vector<ColumnScale> scalesOf(const SurveyReport& report, const GroupReport& group) {
  std::vector<ColumnScale> scales;
  for (std::size_t q = 0; q < group.maxima.size(); ++q) {
    std::vector<double> means;
    for (const std::size_t c : group.classes) {
      const std::optional<double> mean = report.classes[c].question(q).figures.mean;
      if (mean) means.push_back(*mean);
    }
    scales.emplace_back(std::move(means));
  }
  return scales;
}

void overviewRow(const SurveyReport& report, const Unit& unit,
                 const std::vector<ColumnScale>* scales, Page& page) {
  page.raw(unit.scope == Scope::File ? "<tr><th>" : "<tr class=total><th>").text(unit.name);
  if (unit.scope != Scope::File) page.raw(" <small>").text(countedText(unit)).raw("</small>");
  page.raw("<td>").raw(std::to_string(unit.respondents));
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    const std::optional<double> mean = unit.question(q).figures.mean;
    page.raw("<td");
    if (scales != nullptr && mean) {
      double at = (*scales)[q].at(*mean);
      if (report.question(static_cast<int>(q) + 1).reversed) at = 1 - at;
      page.raw(" class=").raw(scaleClass(at));
    }
    page.raw(">").raw(figureText(mean));
    if (report.hasPrevious) {
      page.raw("<td class=prev>").raw(figureText(unit.question(q).previousMean));
    }
  }
  page.raw("\n");
}

// The rows below the classes: the grades, the whole, and with a comparison each grade
// beside last year's grade before it, where there is one.
std::size_t overviewTotalRows(const GroupReport& group, bool comparing) {
  std::size_t rows = group.grades.size() + 1;
  for (const Unit& grade : group.grades) {
    if (comparing && !cohortGradeName(grade.name).empty()) ++rows;
  }
  return rows;
}

// A grade beside last year's grade before it: this year's means and that grade's.
void cohortRow(const Unit& grade, Page& page) {
  const std::string before = cohortGradeName(grade.name);
  if (before.empty()) return;
  page.raw("<tr class=cohort><th>").text(grade.name).raw(" <small>前年の ").text(before);
  page.raw("</small><td>");
  for (const QuestionFigures& q : grade.held) {
    page.raw("<td>").raw(figureText(q.figures.mean));
    page.raw("<td class=prev>").raw(figureText(q.cohortPreviousMean));
  }
  page.raw("\n");
}

// Which classes a grade or the whole leaves out, below its table.
void leftOut(const GroupReport& group, Page& page) {
  for (const Unit& grade : group.grades) {
    if (!grade.leftOut.empty())
      page.raw("<p class=\"leftout\">").text(leftOutText(grade)).raw("</p>\n");
  }
  if (!group.whole.leftOut.empty()) {
    page.raw("<p class=\"leftout\">").text(leftOutText(group.whole)).raw("</p>\n");
  }
}

std::string classId(const SurveyFile& file) {
  std::string_view name = file.name;
  if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") name.remove_suffix(4);
  return "class-" + std::string(name);
}

// The school and survey and the day, atop a class's printed page.
void classHead(const SurveyReport& report, Page& page) {
  page.raw("<p class=\"classhead\">").text(report.heading);
  if (!report.madeOn.empty()) page.raw("　作成日 ").text(report.madeOn);
  page.raw("</p>\n");
}

// "このクラスを印刷": a choice that leaves only this class's page to print (without a script:
// the page's style hides every other part when one is chosen), and says so.
void printOne(const std::string& id, Page& page) {
  page.raw("<input type=\"radio\" name=\"print\" class=\"only\" id=\"print-").text(id);
  page.raw("\"><label class=\"printone\" for=\"print-").text(id);
  page.raw("\">このクラスを印刷</label>\n");
}

// An empty framed box for the teacher's remark.
void remarks(Page& page) { page.raw("<div class=\"remarks\"><b>所見</b></div>\n"); }

void classHeadings(bool comparing, Page& page) {
  page.raw("<tr><th>設問</th><th>対象</th><th class=\"num\">平均</th>");
  page.raw("<th class=\"num\">肯定的回答率</th><th class=\"num\">全体との差</th><th></th>");
  if (comparing) page.raw("<th class=\"num\">前回</th><th class=\"num\">変化</th>");
  page.raw("<th>回答の内訳</th>\n");
}

void classRow(const Unit& unit, std::size_t q, bool comparing, bool first, std::size_t rows,
              const std::string& question, Page& page) {
  const QuestionFigures figures = unit.question(q);
  page.raw(first ? "<tr class=first>" : "<tr>");
  if (first) {
    page.raw("<th class=question rowspan=").raw(std::to_string(rows)).raw(">").text(question);
  }
  page.raw(unit.scope == Scope::File ? "<td class=\"unit own\">" : "<td class=unit>");
  page.text(unit.name).raw("<td>").raw(figureText(figures.figures.mean));
  page.raw("<td>").raw(percentText(figures.positive));
  const bool own = unit.scope != Scope::Total;
  page.raw("<td>").raw(own ? changeText(figures.difference) : "");
  page.raw("<td class=mark>").raw(own ? differenceMark(figures.difference) : "");
  if (comparing) {
    page.raw("<td>").raw(figureText(figures.previousMean));
    page.raw("<td>").raw(changeText(figures.change));
  }
  shareBar(figures, page);
  page.raw("\n");
}

void classSection(const SurveyReport& report, const Unit& unit, Page& page) {
  const GroupReport& group = report.groupOf(unit);
  const SurveyFile& file = *unit.first;
  const std::string id = classId(*unit.first);
  page.raw("<section class=\"class\" id=\"").text(id).raw("\">");
  classHead(report, page);
  printOne(id, page);
  page.raw("<h2>").text(unit.name);
  page.raw(" <small>").text(file.name);
  if (!file.teacher.empty()) page.raw("　担任 ").text(file.teacher);
  page.raw("</small></h2>\n<p>回答 ").raw(std::to_string(unit.respondents)).raw(" 人");
  if (unit.blank > 0) page.raw("、白紙 ").raw(std::to_string(unit.blank)).raw(" 枚");
  page.raw("。全体はこのグループの全クラス（").raw(std::to_string(group.whole.respondents));
  page.raw(" 人）。</p>\n<p class=\"rule\">").text(kMarkRule).raw("</p>\n");
  const int maximum = group.highestMaximum();
  legend(report.question(1), maximum, page);
  page.raw("<table class=\"classtable\">\n");
  classHeadings(report.hasPrevious, page);
  const Unit* grade = unit.grade > 0 ? &group.grades[unit.grade - 1] : nullptr;
  const std::size_t rows = grade != nullptr ? 3 : 2;
  for (std::size_t q = 0; q < unit.questionCount(); ++q) {
    const int number = static_cast<int>(q) + 1;
    const Question& question = report.question(number);
    std::string heading =
        questionName(number) + (question.text.empty() ? "" : "　" + question.text);
    if (question.reversed) heading += "（" + std::string(kReversedWords) + "）";
    const bool comparing = report.hasPrevious;
    classRow(unit, q, comparing, true, rows, heading, page);
    if (grade != nullptr) classRow(*grade, q, comparing, false, rows, {}, page);
    classRow(group.whole, q, comparing, false, rows, {}, page);
  }
  page.raw("</table>\n");
  remarks(page);
  page.raw("</section>\n");
}

// The page of a faulty class: which file, which line, what to mend.
void faultySection(const SurveyReport& report, const SurveyFile& file, Page& page) {
  page.raw("<section class=\"class\" id=\"").text(classId(file)).raw("\">");
  classHead(report, page);
  printOne(classId(file), page);
  page.raw("<h2>");
  page.text(faultyClassName(file)).raw(" <small>").text(file.name);
  if (!file.teacher.empty()) page.raw("　担任 ").text(file.teacher);
  page.raw("</small></h2>\n<div class=\"faultbox\"><p class=\"fault\">");
  page.text(faultyClassText(file)).raw("</p></div></section>\n");
}

}  // namespace

void overviewSection(const SurveyReport& report, Page& page) {
  page.raw("<section id=\"overview\"><h2>クラス別の平均</h2>\n");
  page.raw("<p class=\"scale\">色: 各設問のクラスの平均の中で ");
  page.raw("<span class=").raw(scaleClass(0)).raw(">低い</span> ");
  page.raw("<span class=").raw(scaleClass(0.5)).raw(">中ほど</span> ");
  page.raw("<span class=").raw(scaleClass(1)).raw(">高い</span>");
  page.raw("（[逆] の設問は逆の向き）</p>\n");
  if (report.hasPrevious) {
    page.raw(
        "<p class=\"rule\">前回: 前回の同じクラス・学年・全体の平均（選択肢の数が同じ設問のみ）。");
    page.text(kCohortRule).raw("</p>\n");
  }
  for (const GroupReport& group : report.groups) {
    if (report.groups.size() > 1) {
      page.raw("<h3>グループ").raw(std::to_string(group.number)).raw("</h3>\n");
    }
    const bool comparing = report.hasPrevious;
    const std::size_t columns = group.maxima.size() * (comparing ? 2 : 1);
    const std::vector<ClassRow> classRows = classRowsOf(report, group);
    const std::size_t rows = classRows.size() + overviewTotalRows(group, comparing);
    // A block clips what stands out of it: the blocks, not only their tables, are as wide as
    // the table's columns make it.
    page.raw("<div class=\"group\" style=\"--columns:").raw(std::to_string(columns)).raw("\">");
    RowBlocks blocks(page, std::string(kOverviewTable), rows);
    page.raw("<tr><th>クラス</th><th class=\"num\">人数</th>");
    for (std::size_t q = 0; q < group.maxima.size(); ++q) {
      page.raw(comparing ? "<th class=\"num\" colspan=\"2\">" : "<th class=\"num\">");
      page.raw(questionName(static_cast<int>(q) + 1)).raw("</th>");
    }
    page.raw("\n");
    if (comparing) {
      page.raw("<tr class=sub><th><th>");
      for (std::size_t q = 0; q < group.maxima.size(); ++q) {
        page.raw("<th class=num>今回<th class=\"num prev\">前回");
      }
      page.raw("\n");
    }
    const std::vector<ColumnScale> scales = scalesOf(report, group);
    for (const ClassRow& row : classRows) {
      blocks.row();
      if (row.unit != nullptr) {
        overviewRow(report, *row.unit, &scales, page);
        continue;
      }
      page.raw("<tr class=fault><th>").text(faultyClassName(*row.faulty));
      page.raw("<td class=text colspan=").raw(std::to_string(columns + 1)).raw(">");
      page.text(faultyClassText(*row.faulty)).raw("\n");
    }
    for (const Unit& grade : group.grades) {
      blocks.row();
      overviewRow(report, grade, nullptr, page);
    }
    blocks.row();
    overviewRow(report, group.whole, nullptr, page);
    if (comparing) {
      for (const Unit& grade : group.grades) {
        if (cohortGradeName(grade.name).empty()) continue;  // a first grade has no row
        blocks.row();
        cohortRow(grade, page);
      }
    }
    blocks.end();
    page.raw("</div>\n");
    leftOut(group, page);
  }
  page.raw("</section>\n");
}

void classSections(const SurveyReport& report, Page& page) {
  if (!classSheetsWritten(report)) return;
  // Every class in listing order, a faulty one saying what is wrong and where.
  for (const ClassRow& row : classRowsOf(report)) {
    if (row.unit != nullptr) {
      classSection(report, *row.unit, page);
    } else {
      faultySection(report, *row.faulty, page);
    }
  }
}

}  // namespace shukei
