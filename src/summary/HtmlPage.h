#pragma once
// The summary page as it is written: markup as given, texts escaped, in pieces to its
// staged file; and the pieces the page's sections share.

#include <string>
#include <string_view>

#include "files/ReplacedFile.h"
#include "report/SurveyReport.h"

namespace shukei {

class Page {
 public:
  explicit Page(ReplacedFile& out) : m_out(out) {}
  Page& raw(std::string_view html);
  // Text with & < > " and ' escaped: every text from a file reaches the page through it.
  Page& text(std::string_view t);
  void flush();

 private:
  ReplacedFile& m_out;
  std::string m_html;
};

// A long table written in blocks of rows, each a table of its own in a box of class "rows",
// which the page's style lets a browser lay out only once it comes into view: a table of
// thousands of rows then opens at once. Each block repeats the table's start tag and columns
// (opening), so that blocks laid out by their fixed column widths line up as one table; a
// block of fewer rows than the others says how many (--rows), for the room it is given
// before it is laid out.
class RowBlocks {
 public:
  // Opens the first block of a table of rows rows; the header rows written next stand in it.
  RowBlocks(Page& page, std::string opening, std::size_t rows);
  // Before each of the rows: a full block is closed and the next one opened.
  void row();
  // Closes the last block.
  void end();

 private:
  void open();

  Page& m_page;
  std::string m_opening;
  std::size_t m_left;      // rows not yet written
  std::size_t m_rows = 0;  // rows of the open block
};

// The class of a mean's colour on the overview's scale, "s0" (worst) to "s200" (best); the
// style rules of every one of them.
std::string scaleClass(double at);
std::string scaleRules();

// A share as a percentage, "60%"; "—" for none.
std::string percentText(const std::optional<double>& share);
// A figure to two decimals, "3.57"; a change with its sign, "+0.25"; "—" for none.
std::string figureText(const std::optional<double>& x);
std::string changeText(const std::optional<double>& x);

// A stacked bar of the shares of each answer of one question: a table cell, opened
// (its end tag left out), whose background is the bar.
void shareBar(const QuestionFigures& figures, Page& page);
// A share in percent to one decimal, "20.5"; "20" when whole.
std::string percentPlace(double x);
// The style rules that draw the bars of each number of answers the report's questions have.
std::string barRules(const SurveyReport& report);
// The colours of the answers 1 to maximum, with the question's labels.
void legend(const Question& question, int maximum, Page& page);

// The overview (id="overview"): per group classes x questions with each mean coloured on
// the scale of the column, the grades and the whole as its last rows.
void overviewSection(const SurveyReport& report, Page& page);
// A printed page per class (id="class-<file name without .txt>").
void classSections(const SurveyReport& report, Page& page);

}  // namespace shukei
