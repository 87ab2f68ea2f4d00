#include "summary/HtmlPage.h"

#include <cmath>

#include "summary/DataTable.h"
#include "summary/Palette.h"
#include "summary/SummaryTexts.h"
#include "text/ShownText.h"

namespace shukei {
namespace {

// The page goes to its file in pieces of about this size.
constexpr std::size_t kPagePiece = std::size_t{64} * 1024;

}  // namespace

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

std::string percentText(const std::optional<double>& share) {
  return share ? std::to_string(std::lround(*share * 100)) + "%" : "—";
}

std::string figureText(const std::optional<double>& x) { return x ? twoDecimals(*x) : "—"; }

std::string changeText(const std::optional<double>& x) {
  if (!x) return "—";
  const std::string text = twoDecimals(*x);
  if (text == "-0.00" || text == "0.00") return "0.00";
  return text.front() == '-' ? text : "+" + text;
}

void shareBar(const QuestionFigures& figures, Page& page) {
  page.raw("<svg class=\"bar\" viewBox=\"0 0 100 1\" preserveAspectRatio=\"none\">");
  const auto answered = static_cast<double>(figures.figures.answered);
  double x = 0;
  // From the bad end to the good end, whichever way the question runs.
  for (int k = 1; k <= figures.maximum && answered > 0; ++k) {
    const int v = valueAt(k, figures.maximum, figures.reversed);
    const double share =
        100.0 * static_cast<double>(figures.counts[static_cast<std::size_t>(v)]) / answered;
    if (share <= 0) continue;
    page.raw("<rect x=\"").raw(numberText(x)).raw("\" width=\"").raw(numberText(share));
    page.raw("\" height=\"1\" fill=\"").raw(valueColour(v, figures.maximum, figures.reversed));
    page.raw("\"/>");
    x += share;
  }
  page.raw("</svg>");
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
    const auto at = static_cast<std::size_t>(v - 1);
    if (at < question.labels.size() && !question.labels[at].empty()) {
      page.raw(" ").text(question.labels[at]);
    }
    page.raw("</span>");
  }
  page.raw("</p>\n");
}

}  // namespace shukei
