#include "support/SplitCases.h"

#include "support/TestFiles.h"

namespace shukei::test {

std::string withEnds(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

std::vector<std::string> answerLines(std::size_t count) {
  // In the pattern's layout, in digits only, with spaces around, with no answers, and with a
  // separator where the pattern has none: each a good line.
  const char* kinds[] = {"12-3", "45-1", "215", "0-0-3", "  54-2", "11-1", "00-0"};
  std::vector<std::string> lines{"c=1年1組", "t=アンケート", "n=担任", "x=55-5"};
  for (std::size_t i = 0; i < count; ++i) lines.emplace_back(kinds[(i * 5) % 7]);
  lines.emplace_back("/end");
  return lines;
}

namespace {

// Each char becomes one two-byte unit after the byte order mark, which is right for ASCII only.
// That is why the caller first swaps the Japanese header lines for ASCII ones.
std::string utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

}  // namespace

// The files: good ones in each encoding and line end, and faults on every line.
std::vector<std::pair<std::string, std::string>> splitCases() {
  std::vector<std::pair<std::string, std::string>> files;
  const std::vector<std::string> good = answerLines(30);
  files.emplace_back("good, CR LF", cp932(withEnds(good, "\r\n")));
  files.emplace_back("good, LF", cp932(withEnds(good, "\n")));
  files.emplace_back("good, CR alone (no split)", cp932(withEnds(good, "\r")));
  files.emplace_back("good, UTF-8 with its mark", "\xEF\xBB\xBF" + withEnds(good, "\r\n"));
  std::vector<std::string> ascii = good;
  ascii[0] = "c=1-1", ascii[1] = "t=survey", ascii[2] = "n=teacher";
  files.emplace_back("good, UTF-16 LE", utf16(withEnds(ascii, "\r\n"), false));
  files.emplace_back("good, UTF-16 BE", utf16(withEnds(ascii, "\r\n"), true));
  for (std::size_t at = 4; at < good.size(); ++at) {
    for (const char* broken : {"12-9", "12-3-4", "1", "/end"}) {
      std::vector<std::string> lines = good;
      lines[at] = broken;
      files.emplace_back("line " + std::to_string(at + 1) + " is " + broken,
                         cp932(withEnds(lines, "\r\n")));
    }
  }
  std::vector<std::string> unended = good;
  unended.pop_back();
  files.emplace_back("no end marker", cp932(withEnds(unended, "\r\n")));
  std::vector<std::string> after = good;
  after.insert(after.begin() + 10, {"/end", "\"12", "-9\"", "x"});
  files.emplace_back("lines after the end marker", cp932(withEnds(after, "\r\n")));
  std::vector<std::string> quoted = good;
  quoted[12] = "\"12-3\r\n45-1\"";
  quoted[20] = "\"12-3,";
  files.emplace_back("a quoted field over line ends", cp932(withEnds(quoted, "\r\n")));
  std::vector<std::string> quotedGood = good;
  quotedGood[15] = "\"12-3\"";
  quotedGood[22] = "\"  45-1\"  ";
  files.emplace_back("good lines in quotes", cp932(withEnds(quotedGood, "\r\n")));
  std::vector<std::string> quotedFirst = good;
  quotedFirst[4] = "\"12-3\r\n45-1\r\n21-5\r\n11-1\"";
  quotedFirst[5] = "\"12-3,45-1\"";
  files.emplace_back("a quoted field over line ends in the first part",
                     cp932(withEnds(quotedFirst, "\r\n")));
  std::vector<std::string> longHeader = good;
  longHeader[1] = "t=" + std::string(150, 'T');
  files.emplace_back("a header line longer than the first part",
                     cp932(withEnds(longHeader, "\r\n")));
  // Every position a pattern can have, each up to 9: the counts of the last position and of
  // the answer 9 come from the parts too.
  std::vector<std::string> wide{"c=1", "t=2", "n=3", "x=" + std::string(99, '9')};
  for (std::size_t i = 0; i < 30; ++i) {
    std::string line;
    for (std::size_t p = 0; p < 99; ++p) line += static_cast<char>('0' + (i * 7 + p * 3) % 10);
    wide.push_back(line);
  }
  wide.emplace_back("/end");
  files.emplace_back("99 positions up to 9", withEnds(wide, "\r\n"));
  // Faults of the file as a whole within the first part, which the export checks too.
  std::vector<std::string> noClass = good;
  noClass[0] = "C-1";
  files.emplace_back("no class prefix", cp932(withEnds(noClass, "\r\n")));
  std::vector<std::string> noData = good;
  noData[2] = "/end";
  files.emplace_back("an end marker among the header lines", cp932(withEnds(noData, "\r\n")));
  std::vector<std::string> badPattern = good;
  badPattern[3] = "x=5a";
  files.emplace_back("a broken pattern", cp932(withEnds(badPattern, "\r\n")));
  return files;
}

}  // namespace shukei::test
