#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "answers/Rules.h"
#include "frame/FolderFrame.h"
#include "support/TestFiles.h"
#include "tally/Tally.h"
#include "tally/TallyReport.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;

std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> result;
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    result.push_back(bytes.substr(start, end - start));
  }
  return result;
}

std::size_t columns(const std::string& line) {
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

// The header has P columns per group; the data lines always show 16 positions, so answers
// beyond position 16 appear nowhere.
TEST(TallyReport, HeaderFollowsThePatternAndDataLinesShowSixteenPositions) {
  const struct {
    int positions;
    std::size_t headerColumns;
    const char* aLineCounts;  // the answer counts of the a line
  } cases[] = {
      {0, 9, ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
      {3, 18, ",1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
      {20, 69, ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.positions);
    test::TempDir dir;
    const std::string pattern(static_cast<std::size_t>(c.positions), '5');
    const std::string answers(static_cast<std::size_t>(c.positions), '2');
    dir.write("a1.txt", cp932(crlf({"c=1", "t=T", "n=N", "x=" + pattern, answers, "/end"})));
    FolderFrame frame(dir.str());
    ASSERT_EQ(runTally(frame), Outcome::Done);

    const std::vector<std::string> report = lines(dir.read("xdata.csv"));
    ASSERT_EQ(report.size(), 15u);
    EXPECT_EQ(columns(report[0]), c.headerColumns);
    EXPECT_TRUE(report[0].ends_with(", //end"));
    EXPECT_EQ(columns(report[1]), 57u);
    EXPECT_NE(report[1].find(c.aLineCounts), std::string::npos) << report[1];
    for (std::size_t line = 2; line <= 12; ++line) EXPECT_EQ(columns(report[line]), 25u) << line;
    EXPECT_EQ(columns(report[13]), 2u);
    EXPECT_EQ(columns(report[14]), 2u);
  }
}

// Equal answers have the deviation 0 however many there are; with a hundred million of them
// the square-sum formula gives a tiny variance ("0.00") or a negative one ("nan"). Counted straight
// into the statistics: a file of that many lines would only take time.
TEST(TallyReport, EqualAnswersHaveTheDeviationZeroWhateverTheirNumber) {
  const struct {
    std::int64_t answers;
    std::uint8_t value;
  } cases[] = {{1, 9}, {10'000'000, 9}, {100'000'007, 8}, {123'456'789, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    FileState file;
    file.reset("a1.txt");
    for (std::int64_t i = 0; i < c.answers; ++i) file.stats.count(1, c.value);
    file.stats.count(2, 1);
    file.stats.count(2, 2);
    RunState run;
    run.pattern = readPattern("55");
    run.headerWritten = true;  // the file's block alone
    test::TempDir dir;
    FolderFrame frame(dir.str());
    std::string bytes;
    TextWriter report(stringSink(bytes));
    ASSERT_TRUE(reportStep(report, run, file, frame));
    report.commit();
    const std::vector<std::string> block = lines(bytes);
    ASSERT_EQ(block.size(), 14u);
    EXPECT_TRUE(block[1].starts_with(cp932(" 1 , b-S, , , , ,各桁の,標準偏差,0,0.5, 99,")))
        << block[1];
    const std::string aLineDeviations =
        ",0,0.5, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, data-END";
    EXPECT_TRUE(block[0].ends_with(aLineDeviations)) << block[0];
  }
}

}  // namespace
}  // namespace shukei
