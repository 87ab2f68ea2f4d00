// A large file split across the workers for the summary must give what reading it whole on
// one thread gives: the same header values, pattern, counts, respondents and blank sheets, the
// same fault and diagnostic, wherever the parts begin and wherever the file breaks a rule.
// Small part sizes put the parts' edges on every line of small generated files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/Collect.h"
#include "report/SurveySplit.h"
#include "support/RecordedMessages.h"
#include "support/SplitCases.h"
#include "support/TestFiles.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

using test::RecordedMessages;

struct Read {
  SurveyFile file;
  RecordedMessages diagnostics;
};

void expectSame(const Read& split, const Read& whole) {
  EXPECT_EQ(split.diagnostics.diagnostics, whole.diagnostics.diagnostics);
  EXPECT_TRUE(split.diagnostics.messages.empty());
  const SurveyFile& a = split.file;
  const SurveyFile& b = whole.file;
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.className, b.className);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.teacher, b.teacher);
  EXPECT_EQ(a.pattern, b.pattern);
  EXPECT_EQ(a.maxima, b.maxima);
  EXPECT_EQ(a.respondents, b.respondents);
  EXPECT_EQ(a.blank, b.blank);
  EXPECT_EQ(a.counts, b.counts);
  ASSERT_EQ(a.fault.has_value(), b.fault.has_value());
  if (!b.fault) return;
  EXPECT_EQ(a.fault->message, b.fault->message);
  EXPECT_EQ(a.fault->line, b.fault->line);
  EXPECT_EQ(a.fault->question, b.fault->question);
  EXPECT_EQ(a.fault->character, b.fault->character);
}

Read readWhole(const std::string& path) {
  Read read;
  FieldReader reader = FieldReader::openFile(path);
  read.file = readSurveyFile(reader, "a.txt", path, &read.diagnostics);
  return read;
}

// The shared cases, and blank sheets (every answer 0) at the parts' edges.
std::vector<std::pair<std::string, std::string>> cases() {
  std::vector<std::pair<std::string, std::string>> files = test::splitCases();
  std::vector<std::string> blank = test::answerLines(30);
  for (const std::size_t at : {4U, 5U, 11U, 12U, 20U, 33U}) blank[at] = at % 2 ? "00-0" : "0-0";
  files.emplace_back("blank sheets", test::cp932(test::withEnds(blank, "\r\n")));
  return files;
}

TEST(SurveySplit, GivesWhatReadingTheFileWholeGives) {
  const test::TempDir dir;
  std::size_t splits = 0;
  for (const auto& [name, bytes] : cases()) {
    const std::string path = dir.write("a.txt", bytes).string();
    const Read whole = readWhole(path);
    for (const std::size_t first : {10U, 48U, 60U, 90U}) {
      for (const std::size_t part : {1U, 5U, 9U, 14U, 40U}) {
        SCOPED_TRACE(name + ", first part " + std::to_string(first) + ", parts " +
                     std::to_string(part));
        Read split;
        std::optional<SurveyFile> file =
            readSurveySplit(path, "a.txt", split.diagnostics, 2, SurveySplitSizes{0, first, part});
        if (!file) {
          EXPECT_TRUE(split.diagnostics.diagnostics.empty()) << "a file read whole shows nothing";
          continue;
        }
        ++splits;
        split.file = std::move(*file);
        expectSame(split, whole);
      }
    }
  }
  EXPECT_GT(splits, 1000U);  // most of them were split indeed (not: a first part of 10 bytes)
}

TEST(SurveySplit, IsNotSplitWithoutWorkers) {
  const test::TempDir dir;
  const std::string path =
      dir.write("a.txt", test::cp932(test::withEnds(test::answerLines(30), "\r\n"))).string();
  RecordedMessages diagnostics;
  EXPECT_FALSE(readSurveySplit(path, "a.txt", diagnostics, 0, {0, 10, 5}));
}

}  // namespace
}  // namespace shukei
