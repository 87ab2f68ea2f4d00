// The data table of xsummary.csv, byte for byte, on a small survey: rows per good file and
// question in listing order, then the groups' totals; the figures (mean, population
// deviation as the tally report has it, median of an even count), empty figures where
// nobody answered, RFC 4180 quoting, UTF-8 with a byte-order mark and CR LF. Also the
// number text and the files table of a faulty file.

#include <gtest/gtest.h>

#include "SummaryFixture.h"
#include "answers/ValueCounts.h"
#include "frame/FolderFrame.h"
#include "summary/DataTable.h"
#include "summary/Summary.h"

namespace shukei {
namespace {

using test::TempDir;

TEST(SummaryTableTest, DataTableOfASmallSurvey) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  EXPECT_EQ(runSummary(frame), Outcome::Faulty);
  const std::string expected =
      std::string("\xEF\xBB\xBF") +
      test::crlf({
          "scope,group,file,class,title,teacher,pattern,question,max,answered,no_answer,mean,sd,"
          "median,count_1,count_2,count_3,count_4,count_5,count_6,count_7,count_8,count_9,"
          "positive,previous_mean,change,cohort_previous_mean,cohort_change",
          "file,1,a1.txt,1-1,調査,山田,34-5,1,3,3,0,2.33333333333333,0.942809041582064,3,1,0,2,0,0,"
          "0,0,0,0,0.666666666666667,,,,",
          "file,1,a1.txt,1-1,調査,山田,34-5,2,4,2,1,1.5,0.5,1.5,1,1,0,0,0,0,0,0,0,0,,,,",
          "file,1,a1.txt,1-1,調査,山田,34-5,3,5,3,0,4,0.816496580927726,4,0,0,1,1,1,0,0,0,0,"
          "0.666666666666667,,,,",
          "file,1,b1.txt,1-2,調査,佐藤,3-45,1,3,1,0,3,0,3,0,0,1,0,0,0,0,0,0,1,,,,",
          "file,1,b1.txt,1-2,調査,佐藤,3-45,2,4,1,0,4,0,4,0,0,0,1,0,0,0,0,0,1,,,,",
          "file,1,b1.txt,1-2,調査,佐藤,3-45,3,5,1,0,5,0,5,0,0,0,0,1,0,0,0,0,1,,,,",
          // Its line "000" is a blank sheet: no respondent and no one's "no answer".
          "file,2,d1.txt,\"2,1\",\"調査\"\"2\"\"\",鈴木,222,1,2,1,0,2,0,2,0,1,0,0,0,0,0,0,0,1,,,,",
          "file,2,d1.txt,\"2,1\",\"調査\"\"2\"\"\",鈴木,222,2,2,1,0,1,0,1,1,0,0,0,0,0,0,0,0,0,,,,",
          "file,2,d1.txt,\"2,1\",\"調査\"\"2\"\"\",鈴木,222,3,2,0,1,,,,0,0,0,0,0,0,0,0,0,,,,,",
          "total,1,,全体,調査,山田,34-5,1,3,4,0,2.5,0.866025403784439,3,1,0,3,0,0,0,0,0,0,0.75,,,,",
          "total,1,,全体,調査,山田,34-5,2,4,3,1,2.33333333333333,1.24721912892465,2,1,1,0,1,0,0,0,"
          "0,0,0.333333333333333,,,,",
          "total,1,,全体,調査,山田,34-5,3,5,4,0,4.25,0.82915619758885,4.5,0,0,1,1,2,0,0,0,0,0.75,,,"
          ",",
          "total,2,,全体,\"調査\"\"2\"\"\",鈴木,222,1,2,1,0,2,0,2,0,1,0,0,0,0,0,0,0,1,,,,",
          "total,2,,全体,\"調査\"\"2\"\"\",鈴木,222,2,2,1,0,1,0,1,1,0,0,0,0,0,0,0,0,0,,,,",
          "total,2,,全体,\"調査\"\"2\"\"\",鈴木,222,3,2,0,1,,,,0,0,0,0,0,0,0,0,0,,,,,",
      });
  EXPECT_EQ(dir.read("xsummary.csv"), expected);
}

TEST(SummaryTableTest, NumbersArePlainDecimalsOfFifteenDigits) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0, "0"},
      {4, "4"},
      {4.5, "4.5"},
      {7.0 / 3, "2.33333333333333"},
      {5.0 / 3, "1.66666666666667"},
      {0.00001234, "0.00001234"},  // no exponent, however small
      {1.0 / 3e6, "0.000000333333333333333"},
      {123456789012, "123456789012"},
      {9.9999999999999999, "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.x), c.text) << c.x;
  EXPECT_EQ(twoDecimals(3.5667), "3.57");
  EXPECT_EQ(twoDecimals(4), "4.00");
}

TEST(SummaryTableTest, FilesRowOfAFaultyFile) {
  SurveyFile file;
  file.name = "c1.txt";
  file.className = "2/3";
  file.fault = FileFault{"文字数が不足です。  j=5", 5, 3, {}};
  const auto row = fileRow({FileStatus::Faulty, file.name, &file});
  EXPECT_EQ(row[0].text, "c1.txt");
  EXPECT_EQ(row[1].text, "2/3");
  EXPECT_EQ(row[2].kind, Cell::Kind::Empty);  // never read: no value
  EXPECT_EQ(row[5].kind, Cell::Kind::Empty);  // no respondents for a file left out
  EXPECT_EQ(row[6].text, "文字数が不足です。  j=5");
  EXPECT_EQ(row[7].number, 5);
  EXPECT_EQ(row[8].number, 3);
  EXPECT_EQ(row[9].kind, Cell::Kind::Empty);
}

// Equal answers have the deviation 0 however many there are; the square-sum formula alone
// gives a tiny one, or with enough answers a negative variance and so "nan".
TEST(SummaryTableTest, EqualAnswersHaveTheDeviationZeroWhateverTheirNumber) {
  for (const std::int64_t n :
       {std::int64_t{1}, std::int64_t{10'000'000}, std::int64_t{123'456'789}}) {
    SCOPED_TRACE(n);
    ValueCounts counts{};
    counts[9] = n;
    EXPECT_EQ(figuresOf(counts).sd, 0.0);
  }
}

}  // namespace
}  // namespace shukei
