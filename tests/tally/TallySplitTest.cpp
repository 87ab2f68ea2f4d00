// A large file split across the workers must give what reading it whole on one thread
// gives: the same counts, header texts, pattern, messages and diagnostic, wherever the
// parts begin and wherever the file breaks a rule. Small part sizes put the parts' edges on
// every line of small generated files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordedMessages.h"
#include "support/SplitCases.h"
#include "support/TestFiles.h"
#include "tally/TallyFile.h"
#include "tally/TallySplit.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

using test::answerLines;
using test::cp932;
using test::RecordedMessages;
using test::TempDir;
using test::withEnds;

struct Read {
  RunState run;
  FileState file;
  RecordedMessages messages;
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
bool readSplit(const std::string& path, const SplitSizes& sizes, unsigned workers, Read& read) {
  if (readTallySplit(path, "a.txt", read.run, read.file, read.messages, workers, sizes)) {
    return true;
  }
  EXPECT_TRUE(read.messages.messages.empty()) << "a file read whole shows nothing of the split";
  read = readWhole(path);
  return false;
}

TEST(TallySplit, GivesWhatReadingTheFileWholeGives) {
  TempDir dir;
  std::size_t splits = 0;
  for (const auto& [name, bytes] : test::splitCases()) {
    const std::string path = dir.write("a.txt", bytes).string();
    const Read whole = readWhole(path);
    for (const std::size_t first : {10U, 48U, 60U, 90U}) {
      for (const std::size_t part : {1U, 5U, 9U, 14U, 40U}) {
        // One worker besides the run's thread is enough to split.
        const unsigned workers = part == 9U ? 1 : 2;
        SCOPED_TRACE(name + ", first part " + std::to_string(first) + ", parts " +
                     std::to_string(part) + ", workers " + std::to_string(workers));
        Read split;
        splits += readSplit(path, SplitSizes{0, first, part}, workers, split) ? 1 : 0;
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

// Without a worker the file is read whole; one is enough to split it.
TEST(TallySplit, SplitsWithOneWorkerOrMore) {
  TempDir dir;
  const std::string path = dir.write("a.txt", cp932(withEnds(answerLines(30), "\r\n"))).string();
  for (const unsigned workers : {0U, 1U, 2U}) {
    Read read;
    EXPECT_EQ(workers > 0, readTallySplit(path, "a.txt", read.run, read.file, read.messages,
                                          workers, {0, 48, 9}))
        << workers << " workers";
  }
}

}  // namespace
}  // namespace shukei

namespace shukei {
namespace {

// With its own sizes, a file of the usual layout above the least size is split indeed.
TEST(TallySplit, SplitsALargeFileWithItsOwnSizes) {
  TempDir dir;
  const std::string bytes = cp932(withEnds(answerLines(900'000), "\r\n"));
  ASSERT_GT(bytes.size(), SplitSizes{}.least);
  const std::string path = dir.write("a.txt", bytes).string();
  Read split;
  ASSERT_TRUE(readTallySplit(path, "a.txt", split.run, split.file, split.messages, 2));
  expectSame(split, readWhole(path));
}

}  // namespace
}  // namespace shukei
