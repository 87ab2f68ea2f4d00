#include "summary/SummaryPage.h"

#include "answers/ValueCounts.h"
#include "summary/DataTable.h"
#include "summary/Palette.h"
#include "summary/SummaryTexts.h"
#include "summary/WorkbookText.h"
#include "text/ReplacedFile.h"

namespace shukei {
namespace {

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
@page { size: A4; margin: 12mm; }
body { font-family: "Noto Sans CJK JP", "Hiragino Sans", "Yu Gothic", sans-serif; color: #222;
  max-width: 186mm; margin: 0 auto; font-size: 10pt; }
h1 { font-size: 16pt; margin: 0 0 2mm; } h2 { font-size: 13pt; margin: 6mm 0 2mm; }
h3 { font-size: 11pt; margin: 0 0 1mm; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.6mm 1.5mm; text-align: left; vertical-align: middle; }
.files th, .files td { border-bottom: 0.2mm solid #ccc; }
.files .fault td { color: #b00020; font-weight: bold; }
.files .ignored td { color: #666; }
.notes p { color: #b00020; font-weight: bold; margin: 1mm 0; }
.num { text-align: right; white-space: nowrap; }
section.question { break-inside: avoid; page-break-inside: avoid; margin: 0 0 5mm; }
.bars th { width: 30mm; font-weight: normal; } .bars td.bar { width: 90mm; }
.bars tr.total th, .bars tr.total td { font-weight: bold; border-top: 0.3mm solid #444; }
.bars svg { display: block; width: 90mm; height: 4mm; }
.legend span { display: inline-block; margin-right: 3mm; }
.legend svg { width: 3mm; height: 3mm; vertical-align: middle; margin-right: 1mm; }
@media print { h2 { break-after: avoid; } }
</style>
)";

// Text for HTML, & < > " and ' escaped: every text from a file reaches the page through it.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// The page goes to its file in pieces of about this size.
constexpr std::size_t kPagePiece = std::size_t{64} * 1024;

class Page {
 public:
  explicit Page(ReplacedFile& out) : m_out(out) {}
  Page& raw(std::string_view html) {
    m_html += html;
    if (m_html.size() > kPagePiece) flush();
    return *this;
  }
  Page& text(std::string_view t) {
    appendEscaped(m_html, shownText(t));
    return *this;
  }
  void flush() {
    m_out.write(m_html);
    m_html.clear();
  }

 private:
  ReplacedFile& m_out;
  std::string m_html;
};

void fileRowHtml(const FileEntry& entry, Page& page) {
  if (entry.status == FileStatus::Ignored) {
    page.raw("<tr class=\"ignored\"><td>").text(entry.name);
    page.raw("</td><td></td><td></td><td></td><td class=\"num\"></td><td class=\"num\"></td>");
    page.raw("<td>").text(kIgnoredStatus).raw("（").text(kIgnoredReason).raw("）</td></tr>\n");
    return;
  }
  const SurveyFile& file = *entry.file;
  page.raw(file.fault ? "<tr class=\"fault\"><td>" : "<tr><td>").text(file.name);
  page.raw("</td><td>").text(file.className).raw("</td><td>").text(file.teacher);
  page.raw("</td><td>").text(file.pattern).raw("</td><td class=\"num\">");
  if (!file.fault) {
    page.raw(std::to_string(file.respondents)).raw("</td><td class=\"num\">");
    page.raw(file.blank > 0 ? std::to_string(file.blank) : "").raw("</td><td>正常</td></tr>\n");
    return;
  }
  const FileFault& fault = *file.fault;
  page.raw("</td><td class=\"num\"></td><td>").text(fault.message).text(faultPlace(fault));
  page.raw("</td></tr>\n");
}

void filesTable(const SurveyReport& report, Page& page) {
  page.raw("<section id=\"files\"><h2>回答ファイル</h2><p>")
      .text(filesLine(report))
      .raw(
          "</p><table class=\"files\"><tr><th>ファイル</th><th>クラス</th><th>担任</th><th>MAX</th>"
          "<th class=\"num\">人数</th><th class=\"num\">白紙</th><th>状態</th></tr>\n");
  for (const FileEntry& entry : report.files) fileRowHtml(entry, page);
  page.raw("</table></section>\n");
}

void notes(const SurveyReport& report, Page& page) {
  const std::vector<std::string> texts = surveyNotes(report);
  if (texts.empty()) return;
  page.raw("<section id=\"notes\" class=\"notes\">");
  for (const std::string& text : texts) page.raw("<p>").text(text).raw("</p>");
  page.raw("</section>\n");
}

void legend(int maximum, Page& page) {
  page.raw("<p class=\"legend\">");
  for (int v = 1; v <= maximum; ++v) {
    page.raw("<span><svg viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\" fill=\"")
        .raw(valueColour(v, maximum))
        .raw("\"/></svg>")
        .raw(std::to_string(v))
        .raw("</span>");
  }
  page.raw("</p>\n");
}

// One bar: a segment per answer value, as its share of the answers.
void barRow(const Unit& unit, std::size_t q, Page& page) {
  const QuestionFigures& figures = unit.questions[q];
  const Figures& f = figures.figures;
  const int maximum = figures.maximum;
  page.raw(unit.scope == Scope::File ? "<tr><th>" : "<tr class=\"total\"><th>")
      .text(unit.name)
      .raw("</th><td class=\"bar\">");
  page.raw("<svg viewBox=\"0 0 100 1\" preserveAspectRatio=\"none\">");
  double x = 0;
  for (int v = 1; v <= maximum && f.answered > 0; ++v) {
    const double share = 100.0 * static_cast<double>(figures.counts[static_cast<std::size_t>(v)]) /
                         static_cast<double>(f.answered);
    if (share <= 0) continue;
    page.raw("<rect x=\"").raw(numberText(x)).raw("\" width=\"").raw(numberText(share));
    page.raw("\" height=\"1\" fill=\"").raw(valueColour(v, maximum)).raw("\"/>");
    x += share;
  }
  page.raw("</svg></td><td class=\"num\">n=").raw(std::to_string(f.answered));
  page.raw("</td><td class=\"num\">平均 ").raw(f.mean ? twoDecimals(*f.mean) : "—");
  page.raw("</td><td class=\"num\">SD ").raw(f.sd ? twoDecimals(*f.sd) : "—").raw("</td></tr>\n");
}

void questionSection(const SurveyReport& report, const GroupReport& group, std::size_t q,
                     Page& page) {
  const int question = static_cast<int>(q) + 1;
  const int maximum = group.maxima[q];
  page.raw("<section class=\"question\" id=\"g").raw(std::to_string(group.number));
  page.raw("-q").raw(std::to_string(question)).raw("\"><h3>").raw(questionName(question));
  if (!report.question(question).text.empty()) page.raw("　").text(report.question(question).text);
  page.raw("</h3>\n");
  legend(maximum, page);
  page.raw("<table class=\"bars\">\n");
  for (const std::size_t c : group.classes) barRow(report.classes[c], q, page);
  for (const Unit& grade : group.grades) barRow(grade, q, page);
  barRow(group.whole, q, page);
  page.raw("</table></section>\n");
}

void groupSections(const SurveyReport& report, Page& page) {
  for (const GroupReport& group : report.groups) {
    const Unit& first = report.classes[group.classes.front()];
    page.raw("<h2 id=\"g").raw(std::to_string(group.number)).raw("\">グループ");
    page.raw(std::to_string(group.number)).raw("（MAX ").text(first.first->pattern).raw("、");
    page.raw(std::to_string(group.classes.size())).raw("クラス、");
    page.raw(std::to_string(group.whole.respondents)).raw("人）</h2>\n");
    for (std::size_t q = 0; q < group.maxima.size(); ++q) questionSection(report, group, q, page);
  }
}

}  // namespace

void writeSummaryPage(const SurveyReport& report, ReplacedFile& out) {
  Page page(out);
  const std::string_view title = report.title;
  page.raw(kHead)
      .raw("<title>")
      .text(title)
      .raw(title.empty() ? "" : " ")
      .raw("集計のまとめ</title>");
  page.raw("</head><body>\n<h1>")
      .text(title)
      .raw(title.empty() ? "" : " ")
      .raw("集計のまとめ</h1>\n");
  notes(report, page);
  filesTable(report, page);
  groupSections(report, page);
  page.raw("</body></html>\n");
  page.flush();
}

}  // namespace shukei
