#include "answers/CheckingHandler.h"

#include <algorithm>

#include "answers/BlankLines.h"

namespace shukei {

namespace {

// Whether a piece of a line that passed the rules (digits and separators) holds an answer.
bool holdsAnswer(std::string_view piece) {
  return std::any_of(piece.begin(), piece.end(), [](char c) { return c >= '1' && c <= '9'; });
}

}  // namespace

CheckingHandler::CheckingHandler(HeaderTexts texts, PositionCounts& counts, BlankLines blankLines)
    : m_texts(texts), m_counts(counts), m_blankApart(blankLines == BlankLines::Apart) {
  m_counts.clear();
}

void CheckingHandler::header(int lineNumber, std::string_view value) {
  *(lineNumber == 1   ? m_texts.className
    : lineNumber == 2 ? m_texts.title
                      : m_texts.teacher) = value;
}

std::optional<Stop> CheckingHandler::pattern(std::string_view text) {
  *m_texts.pattern = text;
  Stop stop{Rule::BadPattern};
  m_pattern = readPattern(text, &stop);
  if (!m_pattern) return stop;
  m_counter.emplace(*m_pattern, m_counts);
  patternPassed(*m_pattern);
  return std::nullopt;
}

std::optional<Stop> CheckingHandler::answerPiece(long /*lineNumber*/, std::string_view piece,
                                                 bool last) {
  // A line in one piece may take the layout kernel; the pieces of a longer one are read as
  // they come.
  const bool whole = last && !m_inLine;
  m_inLine = !last;
  std::optional<Stop> stop = whole ? m_counter->readLine(piece) : m_counter->readPiece(piece, last);
  if (stop) return stop;
  // A line is looked at again for an answer only where blank lines are kept apart, so that
  // a handler that does not ask pays nothing for it.
  if (m_blankApart) m_lineAnswered = m_lineAnswered || holdsAnswer(piece);
  if (last) {
    ++(m_blankApart && !m_lineAnswered ? m_blankLines : m_checkedLines);
    m_lineAnswered = false;
  }
  return std::nullopt;
}

TakenLines CheckingHandler::answerLines(long /*lineNumber*/, std::string_view text) {
  if (!m_counter) return {};
  const TakenRun run = m_counter->takeLines(text);
  const auto lines = static_cast<std::int64_t>(run.lines);
  const std::int64_t blank = m_blankApart ? blankLinesIn(text.substr(0, run.bytes)) : 0;
  m_blankLines += blank;
  m_checkedLines += lines - blank;
  return {static_cast<long>(lines), run.bytes};
}

void CheckingHandler::end(long /*lineNumber*/) {
  // The layout kernel counts the answers 1 to 9 only; every checked line of a good file has
  // every position, so the rest of them gave no answer there (a blank line kept apart is
  // none of them).
  if (m_counter) {
    m_counter->flush();
    for (int p = 1; p <= m_pattern->count; ++p) {
      m_counts.at(p)[0] = m_checkedLines - answered(m_counts.at(p));
    }
  }
  fileChecked();
}

void CheckingHandler::partEnded(long /*lineNumber*/) {
  if (m_counter) m_counter->flush();
}

void CheckingHandler::fault(const Fault& fault) {
  if (m_counter) m_counter->flush();
  ruleBroken(fault);
}

}  // namespace shukei
