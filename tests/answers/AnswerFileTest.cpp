// The walk through an answer file: what it tells a handler, in which order, and where it
// says a rule broke (line, character column, digit position, offending character).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "answers/AnswerFile.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

// Writes down every call, and checks the pattern and the answer lines as the tally does.
class Recorder : public AnswerHandler {
 public:
  // One string per event, in the order of the calls, so comparing two lists checks order, line
  // numbers and values at once.
  std::vector<std::string> calls;

  void header(int lineNumber, std::string_view value) override {
    calls.push_back("header " + std::to_string(lineNumber) + " " + std::string(value));
  }
  std::optional<Stop> pattern(std::string_view text) override {
    calls.push_back("pattern " + std::string(text));
    Stop stop{Rule::BadPattern};
    m_pattern = readPattern(text, &stop);
    if (!m_pattern) return stop;
    return std::nullopt;
  }
  std::optional<Stop> answerPiece(long lineNumber, std::string_view piece, bool last) override {
    m_line += piece;
    std::optional<Stop> stop =
        readAnswerPiece(piece, *m_pattern, m_position, [](int, std::uint8_t) {});
    if (!stop && last) stop = endAnswerLine(m_position, *m_pattern, piece.size());
    if (stop || last) {
      calls.push_back("line " + std::to_string(lineNumber) + " " + m_line);
      m_line.clear();
      m_position = 0;
    }
    return stop;
  }
  void end(long lineNumber) override { calls.push_back("end " + std::to_string(lineNumber)); }
  void partEnded(long lineNumber) override {
    calls.push_back("part ended " + std::to_string(lineNumber));
  }
  void fault(const Fault& f) override {
    calls.push_back("fault " + std::to_string(static_cast<int>(f.rule)) + " line " +
                    std::to_string(f.line) + " column " + std::to_string(f.column) + " position " +
                    std::to_string(f.position) + " [" + f.character + "]");
  }

 private:
  std::optional<Pattern> m_pattern;
  std::string m_line;  // joined from its pieces, up to a broken rule
  int m_position = 0;
};

// Hands out its bytes one at a time, so that every line comes in pieces of one character.
class DribblingSource : public ByteSource {
 public:
  explicit DribblingSource(std::string bytes) : m_bytes(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    // Once the bytes are used up, m_at stays at the end and further reads keep giving 0.
    if (m_at == m_bytes.size() || size == 0) return 0;
    buffer[0] = m_bytes[m_at++];
    return 1;
  }

 private:
  std::string m_bytes;
  std::size_t m_at = 0;
};

// The calls of the walk; the same whether the lines come whole or a character at a time.
std::vector<std::string> walk(const std::string& bytes) {
  FieldReader reader = FieldReader::fromBytes(bytes);
  Recorder recorder;
  readAnswerFile(reader, recorder);
  FieldReader dribbling(std::make_unique<DribblingSource>(bytes));
  Recorder inPieces;
  readAnswerFile(dribbling, inPieces);
  // EXPECT, not ASSERT: a fatal assertion cannot stand in a function that returns a value, and the
  // caller still compares the calls with its own list.
  EXPECT_EQ(recorder.calls, inPieces.calls) << "read a byte at a time";
  return recorder.calls;
}

// Must spell a fault just as Recorder::fault does; where starts at the word line.
std::string fault(Rule rule, const std::string& where) {
  return "fault " + std::to_string(static_cast<int>(rule)) + " " + where;
}

// Columns count characters of the raw line from 1, while positions count digits without the
// hyphens. In x=5-51 the last 1 is the sixth character but the third digit, so column 6, position
// 3. In "1a",1 the opening quote is column 1, which puts the a at column 3, position 2. Faults
// outside the pattern and the answers have position 0.
TEST(AnswerFile, TellsTheHandlerWhatPassesAndWhereARuleBroke) {
  const std::string head = "c=1組\r\nt=調査\r\nn=山田\r\n";
  const std::vector<std::string> header = {"header 1 1組", "header 2 調査", "header 3 山田"};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> after;  // the calls after the three header values
  } cases[] = {
      {"good file",
       head + "x=5-5\r\n1-2\r\n0-5\r\n/end\r\n",
       {"pattern 5-5", "line 5 1-2", "line 6 0-5", "end 7"}},
      {"no answer lines", head + "x=5\r\n/\r\n", {"pattern 5", "end 5"}},
      {"no end marker",
       head + "x=5\r\n1\r\n",
       {"pattern 5", "line 5 1", fault(Rule::NoEndMarker, "line 6 column 1 position 0 []")}},
      {"an empty file", "", {fault(Rule::NoEndMarker, "line 1 column 1 position 0 []")}},
      {"end marker among the header lines",
       "c=1\r\n/end\r\n",
       {fault(Rule::NoData, "line 2 column 1 position 0 [/]")}},
      {"end marker on line 4, where the pattern belongs",
       head + "/end\r\n",
       {fault(Rule::NoData, "line 4 column 1 position 0 [/]")}},
      {"pattern prefix",
       head + "X 5\r\n/end\r\n",
       {fault(Rule::NoPattern, "line 4 column 2 position 0 [ ]")}},
      {"pattern digit",
       head + "x=5-51\r\n/end\r\n",
       {"pattern 5-51", fault(Rule::BadPattern, "line 4 column 6 position 3 [1]")}},
      {"a quoted answer line, then a full-width digit",
       head + "x=555\r\n\"1-2-3\"\r\n12６\r\n/end\r\n",
       {"pattern 555", "line 5 1-2-3", "line 6 12６",
        fault(Rule::Unexpected, "line 6 column 3 position 3 [６]")}},
      {"columns count the spaces before a line",
       head + "x=555\r\n  12６\r\n/end\r\n",
       {"pattern 555", "line 5 12６", fault(Rule::Unexpected, "line 5 column 5 position 3 [６]")}},
      {"columns count the opening quote, and after a comma start there",
       head + "x=555\r\n\"1a\",1\r\n/end\r\n",
       {"pattern 555", "line 5 1a", fault(Rule::Unexpected, "line 5 column 3 position 2 [a]")}},
      {"an end marker after spaces among the header lines",
       "c=1\r\n  /\r\n",
       {fault(Rule::NoData, "line 2 column 3 position 0 [/]")}},
      {"too many answers",
       head + "x=5-5\r\n1-23\r\n/end\r\n",
       {"pattern 5-5", "line 5 1-23", fault(Rule::TooLong, "line 5 column 4 position 3 [3]")}},
      {"too few answers",
       head + "x=5-5-5\r\n調1\r\n/end\r\n",
       {"pattern 5-5-5", "line 5 調1", fault(Rule::Unexpected, "line 5 column 1 position 1 [調]")}},
      {"too few answers at the end",
       head + "x=5-5-5\r\n1-2\r\n/end\r\n",
       {"pattern 5-5-5", "line 5 1-2", fault(Rule::TooShort, "line 5 column 4 position 3 []")}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.after;
    // The header calls go in front of what the case lists. At most one of these two conditions
    // holds, since head goes on with 組 where the other wants a line end; the empty file meets
    // neither.
    if (c.bytes.starts_with(head)) expected.insert(expected.begin(), header.begin(), header.end());
    if (c.bytes.starts_with("c=1\r\n")) expected.insert(expected.begin(), "header 1 1");
    EXPECT_EQ(expected, walk(c.bytes)) << c.name;
  }
}

// A header value is its first 99 characters, however long its line; a pattern's fault
// beyond them is none.
TEST(AnswerFile, HeaderValuesAreCutAt99Characters) {
  std::string kanji99, kanji100;
  for (int k = 0; k < 99; ++k) kanji99 += "組";
  kanji100 = kanji99 + "組";
  const std::string nines99(99, '9');
  const std::string head = "c=" + kanji100 + "\r\nt=" + kanji99 + "\r\nn=" + kanji99 + "x\r\n";
  EXPECT_EQ((std::vector<std::string>{"header 1 " + kanji99, "header 2 " + kanji99,
                                      "header 3 " + kanji99, "pattern " + nines99, "end 5"}),
            walk(head + "x=" + nines99 + "1\r\n/end\r\n"));
}

// The letter passes in either case, and the fault is at column 2, where the equals sign belongs:
// on the x of Cx, or past the end of a lone t, which leaves the character empty.
TEST(AnswerFile, HeaderPrefixFaultsStopAtTheirLine) {
  EXPECT_EQ(std::vector<std::string>{fault(Rule::NoClass, "line 1 column 2 position 0 [x]")},
            walk("Cx\r\n/end\r\n"));
  EXPECT_EQ((std::vector<std::string>{"header 1 1",
                                      fault(Rule::NoTitle, "line 2 column 2 position 0 []")}),
            walk("c=1\r\nt\r\n/end\r\n"));
}

const char* endName(PartEnd end) {
  switch (end) {
    case PartEnd::Finished:
      return "finished";
    case PartEnd::InHeader:
      return "in the header";
    case PartEnd::AfterHeader:
      return "after the header";
  }
  return "?";
}

struct PartCase {
  const char* name;
  std::string bytes;
  PartEnd end;
  long lines;
  std::vector<std::string> calls;  // after those of the header lines, where any
};

// A file's first part is walked as the file is, but its end is the part's: among the header
// lines, at them or after them.
TEST(AnswerFile, AFirstPartEndsAtItsLastLineOrItsEndMarker) {
  const std::string head = "c=1\r\nt=2\r\nn=3\r\n";
  const std::vector<std::string> headCalls{"header 1 1", "header 2 2", "header 3 3"};
  const PartCase cases[] = {
      {"two header lines", "c=1\r\nt=2\r\n", PartEnd::InHeader, 2, {}},
      {"three header lines", head, PartEnd::InHeader, 3, {}},
      {"the four header lines",
       head + "x=55-5\r\n",
       PartEnd::AfterHeader,
       4,
       {"pattern 55-5", "part ended 4"}},
      {"one answer line",
       head + "x=55-5\r\n12-3\r\n",
       PartEnd::AfterHeader,
       5,
       {"pattern 55-5", "line 5 12-3", "part ended 5"}},
      {"the end marker",
       head + "x=55-5\r\n/end\r\n",
       PartEnd::Finished,
       5,
       {"pattern 55-5", "end 5"}},
      {"the end marker as line 4",
       head + "/end\r\n",
       PartEnd::Finished,
       4,
       {fault(Rule::NoData, "line 4 column 1 position 0 [/]")}},
      {"a broken answer line",
       head + "x=55-5\r\n12-6\r\n",
       PartEnd::Finished,
       5,
       {"pattern 55-5", "line 5 12-6", fault(Rule::Unexpected, "line 5 column 4 position 3 [6]")}},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldReader reader = FieldReader::fromBytes(c.bytes);
    Recorder recorder;
    const PartWalk walk = readAnswerStart(reader, recorder);
    EXPECT_STREQ(endName(c.end), endName(walk.end));
    EXPECT_EQ(c.lines, walk.lines);
    std::vector<std::string> expected = c.calls;
    const std::size_t headers = std::min<std::size_t>(3, static_cast<std::size_t>(c.lines));
    expected.insert(expected.begin(), headCalls.begin(),
                    headCalls.begin() + static_cast<std::ptrdiff_t>(headers));
    EXPECT_EQ(expected, recorder.calls);
  }
}

// A later part holds answer lines only, counted from 1; the end of the last part is the
// file's, without its end marker.
TEST(AnswerFile, ALaterPartEndsAtItsLastLineOrTheFilesEnd) {
  const struct {
    PartPlace place;
    PartCase part;
  } cases[] = {
      {PartPlace::Inner, {"an empty part", "", PartEnd::AfterHeader, 0, {"part ended 0"}}},
      {PartPlace::Last,
       {"an empty last part",
        "",
        PartEnd::Finished,
        0,
        {fault(Rule::NoEndMarker, "line 1 column 1 position 0 []")}}},
      {PartPlace::Inner,
       {"two lines",
        "12-3\r\n45-1\r\n",
        PartEnd::AfterHeader,
        2,
        {"line 1 12-3", "line 2 45-1", "part ended 2"}}},
      {PartPlace::Last,
       {"two lines, the last part",
        "12-3\r\n45-1\r\n",
        PartEnd::Finished,
        2,
        {"line 1 12-3", "line 2 45-1", fault(Rule::NoEndMarker, "line 3 column 1 position 0 []")}}},
      {PartPlace::Inner,
       {"the end marker first", "/end\r\n12-3\r\n", PartEnd::Finished, 1, {"end 1"}}},
      {PartPlace::Last,
       {"the end marker after a line",
        "12-3\r\n/\r\n",
        PartEnd::Finished,
        2,
        {"line 1 12-3", "end 2"}}},
      {PartPlace::Inner,
       {"a line too long",
        "12-3\r\n12-34\r\n",
        PartEnd::Finished,
        2,
        {"line 1 12-3", "line 2 12-34", fault(Rule::TooLong, "line 2 column 5 position 4 [4]")}}},
  };
  for (const auto& [place, c] : cases) {
    SCOPED_TRACE(c.name);
    FieldReader reader = FieldReader::fromBytes(c.bytes);
    Recorder recorder;
    ASSERT_EQ(std::nullopt, recorder.pattern("55-5"));
    recorder.calls.clear();
    const PartWalk walk = readAnswerRange(reader, recorder, place);
    EXPECT_STREQ(endName(c.end), endName(walk.end));
    EXPECT_EQ(c.lines, walk.lines);
    EXPECT_EQ(c.calls, recorder.calls);
  }
}

// Takes up to `most` whole lines of each run it is offered, each ended by CR LF, up to a
// line that begins with "/", and writes down where each run began and what it took.
class RunTaker : public Recorder {
 public:
  explicit RunTaker(long most) : m_most(most) {}
  TakenLines answerLines(long lineNumber, std::string_view text) override {
    TakenLines taken;
    while (taken.lines < m_most) {
      const std::string_view rest = text.substr(taken.bytes);
      const std::size_t end = rest.find("\r\n");
      if (end == std::string_view::npos || rest.starts_with('/')) break;
      taken.bytes += end + 2;
      ++taken.lines;
    }
    calls.push_back("run " + std::to_string(lineNumber) + " took " + std::to_string(taken.lines));
    return taken;
  }

 private:
  long m_most;
};

// Plain lines are offered as runs from the first answer line on, each run from the line after
// those taken before; what no run takes goes piece by piece. Refused, no run is offered.
TEST(AnswerFile, OffersPlainAnswerLinesInRunsFromTheFirstOne) {
  const std::string bytes = "c=1\r\nt=2\r\nn=3\r\nx=55-5\r\n12-3\r\n45-1\r\n/end\r\n";
  const std::vector<std::string> head{"header 1 1", "header 2 2", "header 3 3", "pattern 55-5"};
  const struct {
    const char* name;
    long most;  // lines a run may take
    LineRuns runs;
    std::vector<std::string> calls;
  } cases[] = {
      {"all at once", 10, LineRuns::Taken, {"run 5 took 2", "run 7 took 0", "end 7"}},
      {"one line a run",
       1,
       LineRuns::Taken,
       {"run 5 took 1", "run 6 took 1", "run 7 took 0", "end 7"}},
      {"none taken",
       0,
       LineRuns::Taken,
       {"run 5 took 0", "line 5 12-3", "run 6 took 0", "line 6 45-1", "run 7 took 0", "end 7"}},
      {"refused", 10, LineRuns::Refused, {"line 5 12-3", "line 6 45-1", "end 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldReader reader = FieldReader::fromBytes(bytes);
    RunTaker taker(c.most);
    readAnswerFile(reader, taker, c.runs);
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(expected, taker.calls);
  }
}

}  // namespace
}  // namespace shukei
