// A large file exported in parts across the workers must give what exporting it whole on
// one thread gives: the same records, messages and diagnostic, wherever the parts begin.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ExportFile.h"
#include "export/ExportSplit.h"
#include "support/RecordedMessages.h"
#include "support/SplitCases.h"
#include "support/TestFiles.h"
#include "text/TextWriter.h"

namespace shukei {
namespace {

using test::RecordedMessages;
using test::TempDir;

struct Exported {
  FileOutcome outcome = FileOutcome::Good;
  std::string records;
  RecordedMessages messages;
};

Exported exportWhole(const AnswerEntry& entry) {
  Exported done;
  RawExport out(stringSink(done.records));
  done.outcome = exportFile(done.messages, entry, out);
  out.commit();
  return done;
}

TEST(ExportSplit, GivesWhatExportingTheFileWholeGives) {
  TempDir dir;
  std::size_t splits = 0;
  for (const auto& [name, bytes] : test::splitCases()) {
    const AnswerEntry entry{0, "A.TXT", "a.txt", dir.write("A.TXT", bytes).string()};
    const Exported whole = exportWhole(entry);
    for (const std::size_t first : {10U, 48U, 90U}) {
      for (const std::size_t part : {1U, 5U, 14U, 40U}) {
        // One worker besides the run's thread is enough to split.
        const unsigned workers = part == 5U ? 1 : 2;
        SCOPED_TRACE(name + ", first part " + std::to_string(first) + ", parts " +
                     std::to_string(part) + ", workers " + std::to_string(workers));
        Exported split;
        {
          RawExport out(stringSink(split.records));
          const std::optional<FileOutcome> outcome =
              exportSplit(split.messages, entry, out, workers, {0, first, part});
          out.commit();
          if (outcome) {
            split.outcome = *outcome;
            ++splits;
          } else {
            EXPECT_TRUE(split.records.empty() && split.messages.messages.empty());
          }
        }
        if (split.messages.messages.empty()) split = exportWhole(entry);
        EXPECT_EQ(split.outcome, whole.outcome);
        EXPECT_EQ(split.records, whole.records);
        EXPECT_EQ(split.messages.messages, whole.messages.messages);
        EXPECT_EQ(split.messages.diagnostics, whole.messages.diagnostics);
      }
    }
  }
  EXPECT_GT(splits, 700U);  // most of them were split indeed (not: a first part of 10 bytes)
}

// Without a worker the file is exported whole; one is enough to split it.
TEST(ExportSplit, SplitsWithOneWorkerOrMore) {
  TempDir dir;
  const std::string bytes = test::cp932(test::withEnds(test::answerLines(30), "\r\n"));
  const AnswerEntry entry{0, "a.txt", "a.txt", dir.write("a.txt", bytes).string()};
  for (const unsigned workers : {0U, 1U, 2U}) {
    Exported split;
    RawExport out(stringSink(split.records));
    EXPECT_EQ(workers > 0, exportSplit(split.messages, entry, out, workers, {0, 48, 9}).has_value())
        << workers << " workers";
    out.commit();
  }
}

}  // namespace
}  // namespace shukei

namespace shukei {
namespace {

// With its own sizes, a file of the usual layout above the least size is split indeed (the
// records of its first part fit what may wait), and gives what exporting it whole gives; so
// does one with a line whose records are more than a part's may be (made in its turn).
TEST(ExportSplit, SplitsALargeFileWithItsOwnSizes) {
  TempDir dir;
  std::vector<std::string> lines = test::answerLines(900'000);
  const struct {
    const char* name;
    std::size_t longLine;  // the number of the line made long, 0 for none
  } cases[] = {{"usual layout", 0}, {"a long line in a later part", 600'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> file = lines;
    if (c.longLine != 0) file[c.longLine] = std::string(300'000, '3');
    const std::string bytes = test::cp932(test::withEnds(file, "\r\n"));
    ASSERT_GT(bytes.size(), ExportSplitSizes{}.least);
    const AnswerEntry entry{0, "a.txt", "a.txt", dir.write("a.txt", bytes).string()};
    Exported split;
    RawExport out(stringSink(split.records));
    const std::optional<FileOutcome> outcome = exportSplit(split.messages, entry, out, 2);
    out.commit();
    ASSERT_TRUE(outcome.has_value());
    const Exported whole = exportWhole(entry);
    EXPECT_EQ(*outcome, whole.outcome);
    EXPECT_EQ(split.records.size(), whole.records.size());
    EXPECT_TRUE(split.records == whole.records);
  }
}

}  // namespace
}  // namespace shukei
