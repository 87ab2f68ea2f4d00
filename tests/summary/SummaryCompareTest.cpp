// The summary beside last year's survey: classes paired by their names under NFKC and case
// folding, a question compared only where both years have its maximum, grades and the whole
// against every class of last year of that maximum, each grade beside last year's grade
// before it; what is not compared named on standard error and in the outputs; nothing
// comparable fails the run and keeps the set already there.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/CommandRuns.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::cp932;
using test::TempDir;

std::string answerFile(const std::string& className, const std::string& pattern,
                       std::vector<std::string> lines) {
  std::string text = "c=" + className + "\r\nt=調査\r\nn=担任\r\nx=" + pattern + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return cp932(text + "/end\r\n");
}

struct Summarised {
  Outcome outcome = Outcome::Done;
  std::vector<std::string> messages;
  std::vector<std::string> warnings;  // the diagnostic lines: standard error on the command line
};

Summarised summarise(const TempDir& now, const std::string& previous, bool named = true) {
  FolderFrame frame(now.str());
  Summarised run;
  frame.onDiagnostic([&run](std::string_view line) { run.warnings.emplace_back(line); });
  SummaryOptions options;
  options.previous = previous;
  options.previousNamed = named;
  run.outcome = runSummary(frame, options);
  run.messages = test::oldestFirst(frame);
  return run;
}

// The CSV's rows by scope, class and question: the named columns' fields.
using CsvKey = std::tuple<std::string, std::string, std::string>;
std::map<CsvKey, std::map<std::string, std::string>> csvRows(const std::string& csv) {
  std::map<CsvKey, std::map<std::string, std::string>> rows;
  std::istringstream in(csv.substr(3));
  std::string line;
  std::vector<std::string> columns;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream fieldsIn(line);
    for (std::string field; std::getline(fieldsIn, field, ',');) fields.push_back(field);
    if (line.back() == ',') fields.emplace_back();
    if (columns.empty()) {
      columns = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < columns.size() && c < fields.size(); ++c)
      row[columns[c]] = fields[c];
    rows[{row["scope"], row["class"], row["question"]}] = row;
  }
  return rows;
}

std::string field(std::map<CsvKey, std::map<std::string, std::string>>& rows,
                  const std::string& scope, const std::string& className,
                  const std::string& question, const std::string& column) {
  return rows[{scope, className, question}][column];
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(SummaryCompareTest, ClassesPairedAsPeopleReadTheirNamesAndLikeScalesOnly) {
  TempDir now;
  TempDir old;
  now.write("a11.txt", answerFile("1年1組", "55", {"54", "32"}));
  now.write("a12.txt", answerFile("1年2組", "55", {"11"}));
  now.write("a21.txt", answerFile("2年1組", "55", {"44"}));
  // Last year: 1年1組 in full-width digits, its question 1 of nine answers; 1年2組 twice;
  // 1年3組 gone this year; 2年1組 new this year.
  old.write("a11.txt", answerFile("１年１組", "95", {"91", "72"}));
  old.write("a12.txt", answerFile("1年2組", "55", {"33"}));
  old.write("b12.txt", answerFile("1年2組", "55", {"55"}));
  old.write("a13.txt", answerFile("1年3組", "55", {"22"}));
  const Summarised run = summarise(now, old.str());
  EXPECT_EQ(run.outcome, Outcome::Done);
  auto rows = csvRows(now.read("xsummary.csv"));
  // 1年1組: question 1 changed its scale, question 2 compared.
  EXPECT_EQ(field(rows, "file", "1年1組", "1", "previous_mean"), "");
  EXPECT_EQ(field(rows, "file", "1年1組", "2", "previous_mean"), "1.5");
  EXPECT_EQ(field(rows, "file", "1年1組", "2", "change"), "1.5");
  // 1年2組 with the first of last year's two files.
  EXPECT_EQ(field(rows, "file", "1年2組", "1", "previous_mean"), "3");
  EXPECT_EQ(field(rows, "file", "2年1組", "1", "previous_mean"), "");
  // The grade against every class of last year's 1年 of the same maximum, 1年3組 too:
  // question 1 over 1年2組 (3) and 1年3組 (2); question 2 over all three (1, 2, 3, 2).
  EXPECT_EQ(field(rows, "grade", "1年", "1", "previous_mean"), "2.5");
  EXPECT_EQ(field(rows, "grade", "1年", "2", "previous_mean"), "2");
  // The whole: every class of last year of the same maximum, whatever its grade.
  EXPECT_EQ(field(rows, "total", "全体", "1", "previous_mean"), "2.5");

  for (const std::string& part :
       {std::string("2年1組（a21.txt）"), std::string("1年3組（a13.txt）"),
        std::string("a12.txt と b12.txt"), std::string("問1 は選択肢の数が変わった"),
        std::string("前回 MAX 9、今回 MAX 5）: 1年1組")}) {
    EXPECT_TRUE(anyContains(run.warnings, "警告: ")) << part;
    EXPECT_TRUE(anyContains(run.warnings, part)) << part;
    EXPECT_NE(now.read("xsummary.html").find(part), std::string::npos) << part;
  }
}

TEST(SummaryCompareTest, EachGradeBesideLastYearsGradeBefore) {
  TempDir now;
  TempDir old;
  now.write("a11.txt", answerFile("1年1組", "55", {"55"}));
  now.write("a21.txt", answerFile("2年1組", "55", {"44", "22"}));
  now.write("a31.txt", answerFile("3年1組", "59", {"33"}));
  old.write("a11.txt", answerFile("1年1組", "55", {"11", "12"}));
  old.write("a21.txt", answerFile("2年1組", "55", {"55"}));
  const Summarised run = summarise(now, old.str());
  EXPECT_EQ(run.outcome, Outcome::Done);
  const std::string csv = now.read("xsummary.csv");
  EXPECT_NE(csv.find("previous_mean,change,cohort_previous_mean,cohort_change\r\n"),
            std::string::npos);
  auto rows = csvRows(csv);
  EXPECT_EQ(field(rows, "grade", "1年", "1", "cohort_previous_mean"), "");  // the first grade
  EXPECT_EQ(field(rows, "grade", "2年", "1", "cohort_previous_mean"), "1");
  EXPECT_EQ(field(rows, "grade", "2年", "1", "cohort_change"), "2");
  EXPECT_EQ(field(rows, "grade", "2年", "2", "cohort_previous_mean"), "1.5");
  EXPECT_EQ(field(rows, "grade", "3年", "1", "cohort_previous_mean"), "5");
  EXPECT_EQ(field(rows, "grade", "3年", "2", "cohort_previous_mean"), "");    // of another maximum
  EXPECT_EQ(field(rows, "file", "2年1組", "1", "cohort_previous_mean"), "");  // grades only
  const std::string page = now.read("xsummary.html");
  EXPECT_NE(page.find("<th class=num>今回<th class=\"num prev\">前回"), std::string::npos);
  EXPECT_NE(page.find("<tr class=cohort><th>2年 <small>前年の 1年</small>"), std::string::npos);
}

TEST(SummaryCompareTest, NothingComparableFailsAndKeepsTheSet) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> previousFiles;  // name, content
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"an empty folder", {}, "回答ファイルがありません"},
      {"only broken files", {{"a11.txt", answerFile("1年1組", "55", {"56"})}}, "どれも問題があり"},
      {"a folder of folders",
       {{"sub/a11.txt", answerFile("1年1組", "55", {"55"})}},
       "回答ファイルがありません"},
      {"no common class",
       {{"a31.txt", answerFile("3年1組", "55", {"55"})}},
       "同じ名前のクラスがありません"},
      {"no question of the same maximum",
       {{"a11.txt", answerFile("1年1組", "99", {"99"})}},
       "どの設問も選択肢の数"},
  };
  for (const Case& c : cases) {
    TempDir now;
    TempDir old;
    now.write("a11.txt", answerFile("1年1組", "55", {"54"}));
    now.write("xsummary.csv", "the set already there");
    for (const auto& [name, content] : c.previousFiles) old.write(name, content);
    const Summarised run = summarise(now, old.str());
    EXPECT_EQ(run.outcome, Outcome::Failed) << c.what;
    ASSERT_FALSE(run.messages.empty()) << c.what;
    EXPECT_NE(run.messages.back().find(c.reason), std::string::npos)
        << c.what << ": " << run.messages.back();
    EXPECT_EQ(now.read("xsummary.csv"), "the set already there") << c.what;
    EXPECT_FALSE(now.exists("xsummary.html")) << c.what;
  }
  TempDir now;
  now.write("a11.txt", answerFile("1年1組", "55", {"54"}));
  const Summarised empty = summarise(now, "");  // --previous=
  EXPECT_EQ(empty.outcome, Outcome::Failed);
  EXPECT_FALSE(now.exists("xsummary.csv"));
  EXPECT_EQ(summarise(now, "", false).outcome, Outcome::Done);  // no --previous at all
}

}  // namespace
}  // namespace shukei
