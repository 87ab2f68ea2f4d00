// The checking handler's count of lines: a line of 0 only is a checked line like any other,
// or kept apart as a blank sheet; the "no answer" of each position is counted over the
// checked lines alone. The same whether lines come in runs or one by one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

class Lines : public CheckingHandler {
 public:
  Lines(PositionCounts& counts, BlankLines blank)
      : CheckingHandler({&m_text, &m_text, &m_text, &m_text}, counts, blank) {}
  std::int64_t checked() const { return checkedLines(); }
  std::int64_t blank() const { return blankLines(); }
  bool good = false;

 private:
  void fileChecked() override { good = true; }
  std::string m_text;
};

TEST(CheckingHandler, KeepsBlankLinesApartWhenAsked) {
  const struct {
    const char* name;
    std::vector<std::string> lines;  // answer lines of the pattern 99-9
    BlankLines blank;
    std::int64_t checked;
    std::int64_t blankLines;
    std::int64_t noAnswerAtFirst;  // lines with 0 at position 1
    std::int64_t ninesAtLast;
  } cases[] = {
      {"zeros counted", {"000", "0-0-0", "001", "900"}, BlankLines::Counted, 4, 0, 3, 0},
      {"zeros apart", {"000", "0-0-0", "001", "900"}, BlankLines::Apart, 2, 2, 1, 0},
      {"a 1 only, apart", {"0-0-1", "1-0-0", "0 0 0"}, BlankLines::Apart, 2, 1, 1, 0},
      {"a 9 only, apart", {"0-0-9", "009", "9-0-0"}, BlankLines::Apart, 3, 0, 2, 2},
      {"no lines, apart", {}, BlankLines::Apart, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::string bytes = "c=1\r\nt=2\r\nn=3\r\nx=99-9\r\n";
    for (const std::string& line : c.lines) bytes += line + "\r\n";
    bytes += "/end\r\n";
    for (const LineRuns runs : {LineRuns::Taken, LineRuns::Refused}) {
      SCOPED_TRACE(std::string(c.name) + (runs == LineRuns::Taken ? ", in runs" : ", by line"));
      PositionCounts counts;
      Lines handler(counts, c.blank);
      FieldReader reader = FieldReader::fromBytes(bytes);
      readAnswerFile(reader, handler, runs);
      ASSERT_TRUE(handler.good);
      EXPECT_EQ(c.checked, handler.checked());
      EXPECT_EQ(c.blankLines, handler.blank());
      EXPECT_EQ(c.noAnswerAtFirst, counts.at(1)[0]);
      EXPECT_EQ(c.ninesAtLast, counts.at(3)[9]);
    }
  }
}

}  // namespace
}  // namespace shukei
