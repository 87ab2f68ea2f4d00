/*
 * Markup gathers in a Page's buffer and moves to its output in pieces; whatever is still buffered
 * at the end needs a last flush. The bars and the colour scale are split between style rules and
 * cells: barRules and scaleRules write the rules, while shareBar and scaleClass write the class
 * names and positions that those rules use. Both halves must keep the same class names, variable
 * names and order of answers.
 */
#include "summary/HtmlPage.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "summary/DataTable.h"
#include "summary/Palette.h"
#include "summary/SummaryTexts.h"
#include "text/ShownText.h"

namespace shukei {
namespace {

// The page goes to its file in pieces of about this size.
constexpr std::size_t kPagePiece = std::size_t{64} * 1024;
// Rows in a block of a long table: few enough that the block in view is laid out at once.
constexpr std::size_t kBlockRows = 25;
// Steps of the overview's colour scale: a step apart is less than one unit of a colour.
constexpr int kScaleSteps = 200;

}  // namespace

// Only here is the size tested: text just appends, so a long text stays buffered until the next
// raw or flush.
Page& Page::raw(std::string_view html) {
  m_html += html;
  if (m_html.size() > kPagePiece) flush();
  return *this;
}

Page& Page::text(std::string_view t) {
  for (const char c : shownText(t)) {
    switch (c) {
      case '&':
        m_html += "&amp;";
        break;
      case '<':
        m_html += "&lt;";
        break;
      case '>':
        m_html += "&gt;";
        break;
      case '"':
        m_html += "&quot;";
        break;
      case '\'':
        m_html += "&#39;";
        break;
      default:
        m_html += c;
    }
  }
  return *this;
}

void Page::flush() {
  m_out.write(m_html);
  m_html.clear();
}

RowBlocks::RowBlocks(Page& page, std::string opening, std::size_t rows)
    : m_page(page), m_opening(std::move(opening)), m_left(rows) {
  open();
}

// Reads m_left before the block's first row is counted: 60 rows give blocks of 25, 25 and 10, and
// only the third carries --rows:10.
void RowBlocks::open() {
  if (m_left >= kBlockRows) {
    m_page.raw("<div class=\"rows\">");
  } else {
    m_page.raw("<div class=\"rows\" style=\"--rows:").raw(std::to_string(m_left)).raw("\">");
  }
  m_page.raw(m_opening);
}

void RowBlocks::row() {
  // A full block is closed when another row comes, not when it fills, so 50 rows end with two
  // blocks and no empty third.
  if (m_rows == kBlockRows) {
    m_page.raw("</table></div>\n");
    open();
    m_rows = 0;
  }
  ++m_rows;
  // Stops at 0, since the unsigned count would wrap if more rows came than were announced.
  if (m_left > 0) --m_left;
}

void RowBlocks::end() { m_page.raw("</table></div>\n"); }

std::string scaleClass(double at) {
  return "s" + std::to_string(std::lround(std::clamp(at, 0.0, 1.0) * kScaleSteps));
}

std::string scaleRules() {
  std::string rules;
  // Both ends are included, as scaleClass gives s200 for 1.
  for (int k = 0; k <= kScaleSteps; ++k) {
    rules += ".s" + std::to_string(k) + "{background:";
    rules += colourText(scaleRgb(static_cast<double>(k) / kScaleSteps));
    rules += k % 8 == 7 ? "}\n" : "}";
  }
  return rules + "\n";
}

std::string percentText(const std::optional<double>& share) {
  return share ? std::to_string(std::lround(*share * 100)) + "%" : "—";
}

std::string figureText(const std::optional<double>& x) { return x ? twoDecimals(*x) : "—"; }

std::string changeText(const std::optional<double>& x) {
  if (!x) return "—";
  const std::string text = twoDecimals(*x);
  // Tested on the rounded text: -0.004 comes out as "-0.00" and must show no sign.
  if (text == "-0.00" || text == "0.00") return "0.00";
  return text.front() == '-' ? text : "+" + text;
}

void shareBar(const QuestionFigures& figures, Page& page) {
  const auto answered = static_cast<double>(figures.figures.answered);
  if (answered <= 0 || figures.maximum <= 0) {
    page.raw("<td class=bar>");
    return;
  }
  // The bar is its cell's background, drawn by the rule of its number of answers
  // (barRules); the cell gives where each answer's share ends, from the bad end.
  page.raw("<td class=\"bar m").raw(std::to_string(figures.maximum)).raw("\" style=\"");
  // Running sums: 2, 3, 4 and 1 of 10 answers give --1:20%;--2:50%;--3:90%. The last end is left
  // out because the rule closes at 100%.
  double end = 0;
  for (int k = 1; k < figures.maximum; ++k) {
    const int v = valueAt(k, figures.maximum, figures.reversed);
    end += static_cast<double>(figures.counts[static_cast<std::size_t>(v)]);
    page.raw(k > 1 ? ";--" : "--").raw(std::to_string(k)).raw(":");
    page.raw(percentPlace(100.0 * end / answered)).raw("%");
  }
  page.raw("\">");
}

std::string percentPlace(double x) {
  // Rounded once as whole tenths: 20.46 becomes 205 and "20.5", 20.04 becomes 200 and "20".
  const long tenths = std::lround(x * 10);
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "");
}

std::string barRules(const SurveyReport& report) {
  // Indexed by maximum, so groups sharing one get a single rule.
  std::vector<bool> made;
  std::string rules;
  for (const GroupReport& group : report.groups) {
    for (const int maximum : group.maxima) {
      if (maximum <= 0) continue;
      const auto at = static_cast<std::size_t>(maximum);
      if (made.size() <= at) made.resize(at + 1);
      if (made[at]) continue;
      made[at] = true;
      rules += ".m" + std::to_string(maximum) + "{background-image:linear-gradient(90deg";
      for (int k = 1; k <= maximum; ++k) {
        rules += ",";
        // Never reversed: shareBar already orders a reversed question's shares, so one rule serves
        // both kinds.
        rules += valueColour(valueAt(k, maximum, false), maximum, false);
        // A start of 0 lies before the previous stop, so CSS moves it up to that stop, giving a
        // sharp edge instead of a blend.
        rules += k < maximum ? " 0 var(--" + std::to_string(k) + ")" : " 0 100%";
      }
      rules += ")}\n";
    }
  }
  return rules;
}

void legend(const Question& question, int maximum, Page& page) {
  page.raw("<p class=\"legend\">");
  if (question.reversed) page.raw("<b>").text(kReversedWords).raw("</b> ");
  for (int k = 1; k <= maximum; ++k) {
    const int v = valueAt(k, maximum, question.reversed);
    page.raw("<span><svg viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\" fill=\"")
        .raw(valueColour(v, maximum, question.reversed))
        .raw("\"/></svg>")
        .raw(std::to_string(v));
    // Labels start at answer 1; an answer without one shows its number alone.
    const auto at = static_cast<std::size_t>(v - 1);
    if (at < question.labels.size() && !question.labels[at].empty()) {
      page.raw(" ").text(question.labels[at]);
    }
    page.raw("</span>");
  }
  page.raw("</p>\n");
}

}  // namespace shukei
