/*
 * Writes the whole summary as one HTML page, front to back in a single pass through a Page over
 * the output file. writeSummaryPage fixes the order: styles, title and print control, notes,
 * overview, answer files, then groups and classes. The helpers append their pieces to that same
 * Page, so the order of calls is the order on the page. groupSections goes through the groups and
 * questionSection through the rows of one question, with barRow for those that have figures.
 * Strings from the survey go in through text, markup and numbers through raw, and the report
 * itself is only read.
 */
#include "summary/SummaryPage.h"

#include "answers/ValueCounts.h"
#include "files/ReplacedFile.h"
#include "summary/DataTable.h"
#include "summary/HtmlPage.h"
#include "summary/Palette.h"
#include "summary/SummaryTexts.h"

namespace shukei {
namespace {

// The style element is left open at the end, so that writeSummaryPage can add barRules and
// scaleRules before closing it. Some widths depend on each other: 186mm is A4's 210mm less two
// margins of 12mm, and the 53.5mm of a group's rows is the name column's 36mm plus the count
// column's 17.5mm, with 10.5mm for each of --columns. In print these are 27 + 13 = 40mm and 7.2mm,
// so 20 columns take 184mm and still fit. The nth-child rules of .files count cells, so moving a
// column in fileRowHtml means changing them too.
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
.files, .bars, .overview { table-layout: fixed; }
.files td:nth-child(-n+4) { overflow-wrap: anywhere; }
.files col.file { width: 28mm; } .files col.name { width: 22mm; } .files col.pattern { width: 48mm; }
.files col.count { width: 12mm; }
.files td:nth-child(5), .files td:nth-child(6) { text-align: right; white-space: nowrap; }
.files .ignored td { color: #666; }
.notes p { color: #b00020; font-weight: bold; margin: 1mm 0; }
tr.fault th, tr.fault td, .fault { color: #b00020; font-weight: bold; }
.leftout { color: #b00020; margin: 1mm 0; } th small { font-weight: normal; }
.faultbox { border: 0.5mm solid #b00020; padding: 3mm; margin: 3mm 0; }
.num { text-align: right; white-space: nowrap; }
section.question { break-inside: avoid; page-break-inside: avoid; margin: 0 0 5mm; }
.bars th { font-weight: normal; white-space: nowrap; } .bars tr > th:first-child { white-space: normal; overflow-wrap: anywhere; }
.bars col.name { width: 30mm; } .bars col.bar { width: 80mm; } .bars col.count { width: 15mm; } .bars col.figure { width: 20mm; }
.bars td { text-align: right; white-space: nowrap; } .bars td.text { text-align: left; white-space: normal; }
.bars tr.total th, .bars tr.total td { font-weight: bold; border-top: 0.3mm solid #444; }
td.bar { background-repeat: no-repeat; background-position: center; background-size: calc(100% - 3mm) 4mm; }
td.bar, .overview td, .scale span { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.group .rows { width: calc(53.5mm + var(--columns) * 10.5mm); } .overview th, .overview td { border-bottom: 0.2mm solid #ddd; }
.overview col.name { width: 36mm; } .overview col.count { width: 17.5mm; }
.overview td { text-align: right; white-space: nowrap; } .overview td.text { text-align: left; white-space: normal; }
.overview th { white-space: nowrap; font-weight: normal; } .overview tr > th:first-child { white-space: normal; overflow-wrap: anywhere; }
.overview tr.total th, .overview tr.total td { font-weight: bold; }
.overview .prev { color: #555; font-size: 8.5pt; } .overview tr.cohort th, .overview tr.cohort td { font-style: italic; }
.scale span { padding: 0 1.5mm; }
section.class { break-before: page; page-break-before: always; }
section.class h2 { margin-top: 0; } section.class small { font-size: 10pt; font-weight: normal; }
.rule { font-size: 9pt; }
.classtable { font-size: 8.5pt; line-height: 1.05; }
.classtable td, .classtable th { padding: 0.1mm 1.2mm; }
.classtable tr.first td, .classtable tr.first th { border-top: 0.2mm solid #bbb; }
.classtable th.question { width: 52mm; font-weight: normal; vertical-align: top; }
.classtable td.unit { white-space: nowrap; color: #555; } .classtable td.own { color: #000; font-weight: bold; }
.classtable td { text-align: right; white-space: nowrap; } .classtable td.unit, .classtable td.mark { text-align: left; }
.classtable td.bar { width: 45mm; background-size: calc(100% - 2.4mm) 2.6mm; }
section.class h2 { font-size: 12pt; margin-bottom: 1mm; } section.class p { margin: 0.5mm 0; }
.mark { font-weight: bold; width: 4mm; }
.legend span { display: inline-block; margin-right: 3mm; }
.legend svg { width: 3mm; height: 3mm; vertical-align: middle; margin-right: 1mm; }
.made { margin: 0 0 3mm; } .classhead { font-size: 8.5pt; color: #444; margin: 0 0 1mm; }
.remarks { border: 0.3mm solid #444; min-height: 18mm; margin: 3mm 0 0; padding: 1.5mm 2mm;
  break-inside: avoid; page-break-inside: avoid; }
.remarks b { font-size: 9pt; }
.only { position: absolute; opacity: 0; }
label.printone { display: inline-block; border: 0.3mm solid #666; border-radius: 1mm;
  padding: 0.3mm 2mm; font-size: 9pt; cursor: pointer; float: right; }
.only:checked + label.printone { background: #2166ac; color: #fff; }
.only:checked + label.printone::after { content: "（このクラスだけを印刷します。印刷はブラウザの印刷で）"; }
label.printall { font-size: 9pt; cursor: pointer; }
@media screen {
  .rows { content-visibility: auto; contain-intrinsic-size: auto calc(var(--rows, 25) * 6.4mm + 6mm); }
  section.class { content-visibility: auto; contain-intrinsic-size: auto 60mm; }
}
@media print {
  h2 { break-after: avoid; }
  .overview { font-size: 8pt; } .group .rows { width: calc(40mm + var(--columns) * 7.2mm); }
  .overview th, .overview td { padding: 0.4mm 0.6mm; }
  .overview col.name { width: 27mm; } .overview col.count { width: 13mm; }
  .only, label.printone, label.printall { display: none; }
  body:has(section.class .only:checked) > :not(section.class) { display: none; }
  body:has(section.class .only:checked) section.class:not(:has(.only:checked)) { display: none; }
}
)";

// The long tables' start tags and columns, atop each block of their rows (RowBlocks): each
// block is laid out by these widths alone, so the blocks line up.
constexpr std::string_view kFilesTable =
    "<table class=\"files\"><colgroup><col class=file><col class=name><col class=name>"
    "<col class=pattern><col class=count><col class=count></colgroup>";
// The sixth column, the share of positive answers, has no col of its own. Under the fixed layout
// it takes what the five widths leave: at the full 186mm that is 186 - (30 + 80 + 15 + 15 + 20) =
// 26mm.
constexpr std::string_view kBarsTable =
    "<table class=\"bars\"><colgroup><col class=name><col class=bar><col class=count>"
    "<col class=count><col class=figure></colgroup>";

// Optional end tags are left out: a folder of thousands of files makes a long table.
void fileRowHtml(const FileEntry& entry, Page& page) {
  // Must come before entry.file is dereferenced below: an entry with any other status has to carry
  // its SurveyFile.
  if (entry.status == FileStatus::Ignored) {
    // One cell for the name and six more opened here make the table's seven: five stay empty and
    // the reason goes into the last, the status column.
    page.raw("<tr class=ignored><td>").text(entry.name).raw("<td><td><td><td><td><td>");
    page.text(kIgnoredStatus).raw("（").text(ignoredReason(entry)).raw("）\n");
    return;
  }
  const SurveyFile& file = *entry.file;
  page.raw(file.fault ? "<tr class=fault><td>" : "<tr><td>").text(file.name);
  page.raw("<td>").text(file.className).raw("<td>").text(file.teacher);
  page.raw("<td>").text(file.pattern).raw("<td>");
  // The fifth cell is already open at this point. A good file fills it with its respondents and
  // then adds the blank sheets and the status; a zero count of blanks leaves its cell empty.
  if (!file.fault) {
    page.raw(std::to_string(file.respondents)).raw("<td>");
    page.raw(file.blank > 0 ? std::to_string(file.blank) : "").raw("<td>正常\n");
    return;
  }
  const FileFault& fault = *file.fault;
  // The open fifth cell and the sixth stay empty, so that the fault's words stand in the status
  // column and the row still has seven cells.
  page.raw("<td><td>").text(faultText(fault)).raw("\n");
}

void filesTable(const SurveyReport& report, Page& page) {
  page.raw("<section id=\"files\"><h2>回答ファイル</h2><p>").text(filesLine(report)).raw("</p>");
  // Told the number of rows beforehand, which has to agree with the calls of row() below: one for
  // each entry, ignored ones included, and none for the heading row.
  RowBlocks blocks(page, std::string(kFilesTable), report.files.size());
  page.raw(
      "<tr><th>ファイル</th><th>クラス</th><th>担任</th><th>MAX</th>"
      "<th class=\"num\">人数</th><th class=\"num\">白紙</th><th>状態</th>\n");
  for (const FileEntry& entry : report.files) {
    blocks.row();
    fileRowHtml(entry, page);
  }
  blocks.end();
  page.raw("</section>\n");
}

void notes(const SurveyReport& report, Page& page) {
  const std::vector<std::string> texts = outputNotes(report);
  // Without notes there is no section at all, not an empty one.
  if (texts.empty()) return;
  page.raw("<section id=\"notes\" class=\"notes\">");
  for (const std::string& text : texts) page.raw("<p>").text(text).raw("</p>");
  page.raw("</section>\n");
}

// One row of a question's bars: the bar and the figures of a class, grade or whole.
void barRow(const Unit& unit, std::size_t q, Page& page) {
  const QuestionFigures figures = unit.question(q);
  const Figures& f = figures.figures;
  // Rows of grades and of the whole group get the total class, which makes them bold with a line
  // above.
  page.raw(unit.scope == Scope::File ? "<tr><th>" : "<tr class=total><th>").text(unit.name);
  // shareBar fills the second column, so it has to stay between the name and the counts: the cells
  // follow the headings that questionSection writes.
  shareBar(figures, page);
  page.raw("<td>").raw(std::to_string(f.answered)).raw("<td>").raw(figureText(f.mean));
  page.raw("<td>").raw(figureText(f.sd)).raw("<td>").raw(percentText(figures.positive));
  page.raw("\n");
}

void questionSection(const SurveyReport& report, const GroupReport& group, std::size_t q,
                     Page& page) {
  // q counts from 0 and indexes group.maxima, while report.question, questionName and the
  // section's id count from 1: in group 1, q = 2 gives the id g1-q3.
  const int question = static_cast<int>(q) + 1;
  const int maximum = group.maxima[q];
  page.raw("<section class=\"question\" id=\"g").raw(std::to_string(group.number));
  page.raw("-q").raw(std::to_string(question)).raw("\"><h3>").raw(questionName(question));
  if (!report.question(question).text.empty()) page.raw("　").text(report.question(question).text);
  page.raw("</h3>\n");
  const Question& about = report.question(question);
  legend(about, maximum, page);
  const std::vector<ClassRow> classRows = classRowsOf(report, group);
  // The count has to match the row() calls below: with 6 class rows and 3 grades it is 6 + 3 + 1 =
  // 10, the last being the whole group.
  RowBlocks blocks(page, std::string(kBarsTable), classRows.size() + group.grades.size() + 1);
  page.raw("<tr><th></th><th>回答の内訳</th><th class=\"num\">回答数</th>");
  page.raw("<th class=\"num\">平均</th><th class=\"num\">標準偏差</th>");
  page.raw("<th class=\"num\">肯定的回答率</th>\n");
  for (const ClassRow& row : classRows) {
    blocks.row();
    // A ClassRow without a unit stands for a faulty class, and only then is row.faulty
    // dereferenced. The class keeps its place among the others.
    if (row.unit != nullptr) {
      barRow(*row.unit, q, page);
      continue;
    }
    page.raw("<tr class=fault><th>").text(faultyClassName(*row.faulty));
    // The name and a cell spanning five make up the six columns of the heading row.
    page.raw("<td class=text colspan=5>").text(faultyClassText(*row.faulty)).raw("\n");
  }
  for (const Unit& grade : group.grades) {
    blocks.row();
    barRow(grade, q, page);
  }
  blocks.row();
  barRow(group.whole, q, page);
  blocks.end();
  page.raw("</section>\n");
}

void groupSections(const SurveyReport& report, Page& page) {
  for (const GroupReport& group : report.groups) {
    // Needs at least one good class in the group, as front() of an empty list is undefined. The
    // pattern of this class's first file is shown as that of the whole group.
    const Unit& first = report.classes[group.classes.front()];
    page.raw("<h2 id=\"g").raw(std::to_string(group.number)).raw("\">グループ");
    page.raw(std::to_string(group.number)).raw("（MAX ").text(first.first->pattern).raw("、");
    page.text(countedText(group.whole)).raw("、");
    page.raw(std::to_string(group.whole.respondents)).raw("人）</h2>\n");
    // The number of maxima is the group's number of questions, so groups may differ in how many
    // sections they get.
    for (std::size_t q = 0; q < group.maxima.size(); ++q) questionSection(report, group, q, page);
  }
}

}  // namespace

void writeSummaryPage(const SurveyReport& report, ReplacedFile& out) {
  Page page(out);
  // Both are views into the report's strings, valid as long as the report, which outlives this
  // call.
  const std::string_view title = report.title;
  const std::string_view heading = report.heading;
  page.raw(kHead)
      .raw(barRules(report))
      .raw(scaleRules())
      .raw("</style>\n<title>")
      .text(heading)
      .raw(heading.empty() ? "" : "　")
      .text(title);
  page.raw(title.empty() ? "" : " ").raw("集計のまとめ</title>");
  // The school and survey atop, then what this is and the day it was made.
  page.raw("</head><body>\n<header id=\"head\"><h1>").text(heading.empty() ? title : heading);
  // The title stands here even when it has already served as the h1 for want of a heading.
  page.raw("</h1>\n<p class=\"made\">").text(title).raw(title.empty() ? "" : " ");
  page.raw("集計のまとめ");
  if (!report.madeOn.empty()) page.raw("　作成日 ").text(report.madeOn);
  // Checked at first and placed outside any section.class, so the print rules that look for a
  // checked .only inside a class section don't apply and the whole page prints. Radio buttons that
  // share the name "print" exclude each other, so choosing this one again lifts a choice made in a
  // class section.
  page.raw("</p>\n<input type=\"radio\" name=\"print\" class=\"only\" id=\"print-all\" checked>");
  page.raw("<label class=\"printall\" for=\"print-all\">すべてを印刷する（クラスごとのページの");
  page.raw("「このクラスを印刷」で、そのクラスだけを印刷できます）</label></header>\n");
  notes(report, page);
  // With no good class there is nothing to lay out here, but the notes and the table of files are
  // still written.
  if (!report.classes.empty()) overviewSection(report, page);
  filesTable(report, page);
  groupSections(report, page);
  classSections(report, page);
  page.raw("</body></html>\n");
  // Has to stay the last call on the page, after the closing tags, so that they are flushed too.
  page.flush();
}

}  // namespace shukei
