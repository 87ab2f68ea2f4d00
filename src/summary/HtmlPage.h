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
