#pragma once
// The handler of every command that checks an answer file against its MAX pattern and counts
// its answers (the tally, the summary): it keeps the header values, reads the pattern, checks
// each answer line (typed in a layout of the pattern through the layout kernel, otherwise by
// the rule) and counts its answers per digit position. A command extends it with what it
// does when the pattern passed, when the file ended good and when a rule broke.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "answers/AnswerCounter.h"
#include "answers/AnswerFile.h"
#include "answers/ValueCounts.h"

namespace shukei {

// Where the header values go: the class, the title, the teacher and the MAX pattern as typed
// (which is kept before it is checked, so that a faulty pattern is shown as it was typed).
struct HeaderTexts {
  std::string* className;
  std::string* title;
  std::string* teacher;
  std::string* pattern;
};

// What a line of 0 only is: a line like any other, or a sheet handed in blank (or a
// template's zero row), which no one answered: kept apart from the checked lines, its zeros
// no one's "no answer".
enum class BlankLines { Counted, Apart };

class CheckingHandler : public AnswerHandler {
 public:
  // Keeps the header values in texts and counts the answers into counts, which it clears;
  // all must outlive the handler. The answers before a broken rule are counted too; once
  // the file ended good, slot 0 of each position counts the checked lines with no answer
  // there.
  CheckingHandler(HeaderTexts texts, PositionCounts& counts,
                  BlankLines blankLines = BlankLines::Counted);

  void header(int lineNumber, std::string_view value) final;
  std::optional<Stop> pattern(std::string_view text) final;
  std::optional<Stop> answerPiece(long lineNumber, std::string_view piece, bool last) final;
  TakenLines answerLines(long lineNumber, std::string_view text) final;
  void end(long lineNumber) final;
  void fault(const Fault& fault) final;
  // What the counter holds back is counted: the counts hold the part's answers 1 to 9.
  void partEnded(long lineNumber) final;

 protected:
  // The MAX pattern passed; the answer lines are checked against it from now on.
  virtual void patternPassed(const Pattern& /*pattern*/) {}
  // The end marker was reached: the file is good, its answers all counted.
  virtual void fileChecked() {}
  // The first broken rule; the counts hold what was read before it.
  virtual void ruleBroken(const Fault& /*fault*/) {}

  // The answer lines that passed the rules so far, blank ones apart when they are kept apart.
  std::int64_t checkedLines() const { return m_checkedLines; }
  // The lines of 0 only that passed the rules, when they are kept apart.
  std::int64_t blankLines() const { return m_blankLines; }

 private:
  HeaderTexts m_texts;
  PositionCounts& m_counts;
  std::optional<Pattern> m_pattern;
  std::optional<AnswerCounter> m_counter;  // once the pattern has passed
  bool m_inLine = false;                   // within the pieces of an answer line
  bool m_blankApart;
  bool m_lineAnswered = false;  // the line in progress has an answer other than 0
  std::int64_t m_checkedLines = 0;
  std::int64_t m_blankLines = 0;
};

}  // namespace shukei
