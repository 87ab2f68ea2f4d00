// A large file split across the workers must give what reading it whole on one thread
// gives: the same counts, header texts, pattern, messages and diagnostic, wherever the
// parts begin and wherever the file breaks a rule. Small part sizes put the parts' edges on
// every line of small generated files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "tally/TallyFile.h"
#include "tally/TallySplit.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

using test::cp932;
using test::TempDir;

class Recorded : public MessageList {
 public:
  void addMessage(std::string_view message) override { messages.emplace_back(message); }
  void removeTopMessage() override {
    if (!messages.empty()) messages.pop_back();
  }
  void addDiagnostic(std::string_view line) override { diagnostics.emplace_back(line); }
  std::vector<std::string> messages;
  std::vector<std::string> diagnostics;
};

struct Read {
  RunState run;
  FileState file;
  Recorded messages;
};

void expectSame(const Read& split, const Read& whole) {
  EXPECT_EQ(split.messages.messages, whole.messages.messages);
  EXPECT_EQ(split.messages.diagnostics, whole.messages.diagnostics);
  EXPECT_EQ(split.file.failed, whole.file.failed);
  EXPECT_EQ(split.file.className, whole.file.className);
  EXPECT_EQ(split.file.title, whole.file.title);
  EXPECT_EQ(split.file.teacher, whole.file.teacher);
  EXPECT_EQ(split.file.patternText, whole.file.patternText);
  EXPECT_EQ(split.run.pattern.has_value(), whole.run.pattern.has_value());
  if (whole.file.failed) return;  // a faulty file's row shows no figures
  for (int position = 1; position <= kMaxPositions; ++position) {
    for (std::size_t value = 0; value <= 9; ++value) {
      ASSERT_EQ(split.file.stats.at(position)[value], whole.file.stats.at(position)[value])
          << "position " << position << ", value " << value;
    }
  }
}

Read readWhole(const std::string& path) {
  Read read;
  read.file.reset("a.txt");
  read.messages.addMessage(read.file.fileName);
  FieldReader reader = FieldReader::openFile(path);
  readTallyFile(reader, path, read.run, read.file, read.messages);
  return read;
}

// Reads the file split, or whole when it cannot be split (as the tally does); gives
// whether it was split.
bool readSplit(const std::string& path, const SplitSizes& sizes, Read& read) {
  if (readTallySplit(path, "a.txt", read.run, read.file, read.messages, 2, sizes)) return true;
  EXPECT_TRUE(read.messages.messages.empty()) << "a file read whole shows nothing of the split";
  read = readWhole(path);
  return false;
}

std::string withEnds(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

std::vector<std::string> answerLines(std::size_t count) {
  const char* kinds[] = {"12-3", "45-1", "21-5", "3-3", "  54-2", "11-1"};
  std::vector<std::string> lines{"c=1年1組", "t=アンケート", "n=担任", "x=55-5"};
  for (std::size_t i = 0; i < count; ++i) lines.emplace_back(kinds[(i * 7) % 6]);
  lines.emplace_back("/end");
  return lines;
}

std::string utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// The files: good ones in each encoding and line end, and faults on every line.
std::vector<std::pair<std::string, std::string>> cases() {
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
  std::vector<std::string> longHeader = good;
  longHeader[1] = "t=" + std::string(150, 'T');
  files.emplace_back("a header line longer than the first part",
                     cp932(withEnds(longHeader, "\r\n")));
  std::vector<std::string> badPattern = good;
  badPattern[3] = "x=5a";
  files.emplace_back("a broken pattern", cp932(withEnds(badPattern, "\r\n")));
  return files;
}

TEST(TallySplit, GivesWhatReadingTheFileWholeGives) {
  TempDir dir;
  std::size_t splits = 0;
  for (const auto& [name, bytes] : cases()) {
    const std::string path = dir.write("a.txt", bytes).string();
    const Read whole = readWhole(path);
    for (const std::size_t first : {10U, 48U, 60U, 90U}) {
      for (const std::size_t part : {1U, 5U, 9U, 14U, 40U}) {
        SCOPED_TRACE(name + ", first part " + std::to_string(first) + ", parts " +
                     std::to_string(part));
        Read split;
        splits += readSplit(path, SplitSizes{0, first, part}, split) ? 1 : 0;
        expectSame(split, whole);
      }
    }
  }
  EXPECT_GT(splits, 1000U);  // most of them were split indeed (not: a first part of 10 bytes)
}

TEST(TallySplit, LeavesTheRunAsItWasWhenTheFileIsReadWhole) {
  TempDir dir;
  std::vector<std::string> lines = answerLines(30);
  lines[1] = "t=" + std::string(150, 'T');
  const std::string path = dir.write("a.txt", cp932(withEnds(lines, "\r\n"))).string();
  Read read;
  read.run.pattern = readPattern("5-5");  // the pattern of a file before
  EXPECT_FALSE(readTallySplit(path, "a.txt", read.run, read.file, read.messages, 2, {0, 10, 5}));
  ASSERT_TRUE(read.run.pattern.has_value());
  EXPECT_EQ(read.run.pattern->count, 2);
  EXPECT_TRUE(read.messages.messages.empty());
  EXPECT_FALSE(readTallySplit(path, "a.txt", read.run, read.file, read.messages, 0, {0, 10, 5}))
      << "without workers";
}

}  // namespace
}  // namespace shukei
