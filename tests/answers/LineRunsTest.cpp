// Whole runs of plain answer lines taken at once must give what the walk gives line by line:
// the same counts, lines, end and fault (rule, line, column, position, character), whatever
// the file holds and wherever the reader's buffer ends. Generated files break every byte of
// a line in turn, in each layout, line end and encoding.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "support/ChunkSource.h"
#include "support/TestFiles.h"
#include "text/Encoding.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

// How a walk ended, with all it counted.
struct Outcome {
  std::optional<Fault> fault;
  std::int64_t checked = 0;
  std::int64_t blank = 0;
  bool ended = false;  // at the end marker
  long lines = 0;      // that the walk of a range read
  PositionCounts counts;
};

class Keeper : public CheckingHandler {
 public:
  Keeper(Outcome& outcome, BlankLines blankLines)
      : CheckingHandler({&m_text, &m_text, &m_text, &m_text}, outcome.counts, blankLines),
        m_outcome(outcome) {}
  void keepLines() {
    m_outcome.checked = checkedLines();
    m_outcome.blank = blankLines();
  }
  // At a range's end, which is not the file's: what the counter holds back is counted, as a
  // split file's part counts it.
  void rangeEnded() {
    m_ranged = true;
    end(0);
  }

 private:
  void fileChecked() override {
    keepLines();
    m_outcome.ended = !m_ranged;
  }
  void ruleBroken(const Fault& fault) override {
    m_outcome.fault = fault;
    keepLines();
  }

  Outcome& m_outcome;
  std::string m_text;
  bool m_ranged = false;
};

// A reader of the bytes in chunks of at most `most` (0: as the file is read), the encoding
// chosen as reading the file chooses it.
FieldReader readerOf(const std::string& bytes, std::size_t most) {
  if (most == 0) return FieldReader::fromBytes(bytes);
  const Encoding encoding = detectEncoding(std::string_view(bytes).substr(0, kDetectionWindow),
                                           bytes.size() <= kDetectionWindow);
  return {std::make_unique<test::ChunkSource>(bytes.substr(byteOrderMarkSize(bytes)), most),
          encoding};
}

// The walk of the whole file.
Outcome walkFile(const std::string& bytes, std::size_t most, BlankLines blankLines, LineRuns runs) {
  Outcome outcome;
  FieldReader reader = readerOf(bytes, most);
  Keeper keeper(outcome, blankLines);
  readAnswerFile(reader, keeper, runs);
  return outcome;
}

// The walk of a split file's range: the answer lines after the header, against its pattern.
Outcome walkRange(const std::string& bytes, std::size_t most, BlankLines blankLines,
                  LineRuns runs) {
  Outcome outcome;
  FieldReader reader = readerOf(bytes, most);
  std::string pattern;
  for (int line = 0; line < 4 && !reader.atEnd(); ++line) {
    pattern = reader.keepStart(reader.readPiece(), 200);
  }
  Keeper keeper(outcome, blankLines);
  if (pattern.size() < 2 || keeper.pattern(pattern.substr(2))) return outcome;
  outcome.lines = readAnswerRange(reader, keeper, runs);
  if (!outcome.ended && !outcome.fault) keeper.rangeEnded();
  return outcome;
}

void expectSame(const Outcome& taken, const Outcome& plain) {
  ASSERT_EQ(taken.fault.has_value(), plain.fault.has_value());
  if (plain.fault) {
    EXPECT_EQ(taken.fault->rule, plain.fault->rule);
    EXPECT_EQ(taken.fault->line, plain.fault->line);
    EXPECT_EQ(taken.fault->column, plain.fault->column);
    EXPECT_EQ(taken.fault->position, plain.fault->position);
    EXPECT_EQ(taken.fault->character, plain.fault->character);
    EXPECT_EQ(taken.fault->maximum, plain.fault->maximum);
  }
  EXPECT_EQ(taken.ended, plain.ended);
  EXPECT_EQ(taken.checked, plain.checked);
  EXPECT_EQ(taken.blank, plain.blank);
  EXPECT_EQ(taken.lines, plain.lines);
  // Those with no answer follow from the lines once the file ended good; before a fault
  // the walk line by line counts the zeros of the lines it read that way.
  for (int p = 1; p <= kMaxPositions; ++p) {
    for (std::size_t v = plain.fault ? 1 : 0; v <= 9; ++v) {
      ASSERT_EQ(taken.counts.at(p)[v], plain.counts.at(p)[v]) << "position " << p << " value " << v;
    }
  }
}

// Patterns whose layouts are short (one block), long (several blocks) and none at all.
struct Layout {
  std::string pattern;
  std::vector<std::string> lines;  // good answer lines, in several layouts
};

std::vector<Layout> layouts() {
  const std::string wide(70, '5');
  return {
      {"55-5", {"12-3", "45-1", "215", "0-0", "0.1-2", " 3-3", "1 2-3 ", "3-3"}},
      {"5555-5555-5555-5555-5555",
       {"1234-5123-4512-3451-2345", "12345123451234512345", "0000-0000-0000-0000-0000",
        "1234.5123.4512.3451.2345", "1-2-3-4-5-1-2-3-4-5-1-2-3-4-5-1-2-3-4-5"}},
      {" 5-5", {"1-2", " 1-2", "12", "0-0"}},
      {wide, {std::string(70, '3'), std::string(70, '0')}},
  };
}

const char* const kEnds[] = {"\r\n", "\n", "\r"};

// A file of the layout's lines, each ended by ends[k % 3] for the k-th line (or all the same).
std::vector<std::string> fileLines(const Layout& layout, std::size_t count) {
  std::vector<std::string> lines{"c=1年1組", "t=アンケート", "n=担任", "x=" + layout.pattern};
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back(layout.lines[(i * 5 + i / 3) % layout.lines.size()]);
  }
  lines.emplace_back("/end");
  return lines;
}

std::string joined(const std::vector<std::string>& lines, int endKind) {
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    text += lines[k];
    text += kEnds[endKind < 3 ? static_cast<std::size_t>(endKind) : (k * 7 / 3) % 3];
  }
  return test::cp932(text);
}

std::string utf16(const std::string& utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : utf8) {  // ASCII only
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

struct Case {
  std::string name;
  std::string bytes;
};

// Good files in every line end and encoding, and the files whose lines break the walk.
std::vector<Case> cases() {
  std::vector<Case> files;
  for (const Layout& layout : layouts()) {
    const std::vector<std::string> good = fileLines(layout, 40);
    for (int end = 0; end < 4; ++end) {
      files.push_back({layout.pattern + ", end kind " + std::to_string(end), joined(good, end)});
    }
    std::vector<std::string> ascii = good;
    ascii[0] = "c=1-1", ascii[1] = "t=survey", ascii[2] = "n=teacher";
    const std::string plain = joined(ascii, 3);
    files.push_back({layout.pattern + ", UTF-8 with its mark", "\xEF\xBB\xBF" + joined(good, 0)});
    files.push_back({layout.pattern + ", UTF-16 LE", utf16(plain, false)});
    files.push_back({layout.pattern + ", UTF-16 BE", utf16(plain, true)});
    std::vector<std::string> unended = good;
    unended.pop_back();
    files.push_back({layout.pattern + ", no end marker", joined(unended, 3)});
    std::vector<std::string> after = good;
    after.insert(after.begin() + 12, {"/end", "\"12", "-9\"", "x"});
    files.push_back({layout.pattern + ", lines after the end marker", joined(after, 3)});
    std::vector<std::string> quoted = good;
    quoted[9] = "\"" + good[9] + "\r\n" + good[10] + "\"";
    quoted[14] = good[14] + "," + good[15];
    quoted[20] = "\"" + good[20] + "\"";
    files.push_back({layout.pattern + ", a quoted field and a comma", joined(quoted, 3)});
    std::vector<std::string> longLine = good;
    longLine[7] = std::string(70000, '1');
    files.push_back({layout.pattern + ", a line longer than the buffer", joined(longLine, 0)});
    // Longer than a chunk, broken after the first chunk's end.
    std::vector<std::string> many = fileLines(layout, 6000);
    files.push_back({layout.pattern + ", 6,000 lines", joined(many, 3)});
    many[5000] = "\"" + many[5000];
    many[5500] = "あ";
    files.push_back({layout.pattern + ", 6,000 lines, line 5,001 quoted", joined(many, 3)});
    many[5000] = many[5500];
    files.push_back({layout.pattern + ", 6,000 lines, line 5,001 not ASCII", joined(many, 1)});
    // Each byte of a line broken in turn, by each kind of byte, replaced or put before it.
    const std::string& line = good[8];
    for (std::size_t at = 0; at <= line.size(); ++at) {
      for (const char* bad : {"9", "x", "\"", ",", " ", "\r", "\n", "/", "あ", "0"}) {
        for (const bool replace : {true, false}) {
          if (replace && at == line.size()) continue;
          std::vector<std::string> broken = good;
          broken[8] = line.substr(0, at) + bad + line.substr(at + (replace ? 1 : 0));
          files.push_back({layout.pattern + ", line 9 with " + bad +
                               (replace ? " for" : " before") + " byte " + std::to_string(at),
                           joined(broken, 3)});
        }
      }
    }
  }
  return files;
}

TEST(LineRuns, GiveWhatTheWalkGivesLineByLine) {
  for (const Case& file : cases()) {
    for (const std::size_t most : {0U, 1U, 5U, 17U, 64U, 333U, 4099U, 70000U}) {
      for (const BlankLines blank : {BlankLines::Counted, BlankLines::Apart}) {
        SCOPED_TRACE(file.name + ", reads of " + std::to_string(most) +
                     (blank == BlankLines::Apart ? ", blank lines apart" : ""));
        expectSame(walkFile(file.bytes, most, blank, LineRuns::Taken),
                   walkFile(file.bytes, most, blank, LineRuns::Refused));
        expectSame(walkRange(file.bytes, most, blank, LineRuns::Taken),
                   walkRange(file.bytes, most, blank, LineRuns::Refused));
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace shukei
