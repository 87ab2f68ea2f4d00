// The workbook at its edges, read back by real readers (openpyxl and LibreOffice headless):
// texts that XML 1.0 cannot hold as they are (U+FFFE, U+FFFF, control characters, a NUL, a
// "_x0041_" typed by someone) and a heading longer than a cell holds; and tables longer than
// a sheet, which go on in sheets "data2", "まとめ2", … (a sheet of a few rows stands for the
// spreadsheet's 1,048,576 here). Nothing is lost: every data row of the workbook is the
// CSV's, text for text. Skipped only where a reader is not installed (scripts/setup installs
// both).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RealReaders.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;

// The CSV's column names and the data sheet's headings of the same columns, in order.
constexpr std::pair<const char*, const char*> kHeadings[] = {
    {"scope", "区分"},
    {"group", "グループ"},
    {"file", "ファイル"},
    {"class", "クラス"},
    {"title", "調査名"},
    {"teacher", "担任"},
    {"pattern", "MAX"},
    {"question", "設問"},
    {"max", "最大値"},
    {"answered", "回答数"},
    {"no_answer", "無回答"},
    {"mean", "平均"},
    {"sd", "標準偏差"},
    {"median", "中央値"},
    {"count_1", "1の数"},
    {"count_2", "2の数"},
    {"count_3", "3の数"},
    {"count_4", "4の数"},
    {"count_5", "5の数"},
    {"count_6", "6の数"},
    {"count_7", "7の数"},
    {"count_8", "8の数"},
    {"count_9", "9の数"},
    {"positive", "肯定的回答率"},
    {"previous_mean", "前回の平均"},
    {"change", "変化"},
    {"cohort_previous_mean", "前年（一つ下の学年）の平均"},
    {"cohort_change", "前年（一つ下の学年）からの変化"},
};

std::string headingLine(bool csvNames) {
  std::string line;
  for (const auto& [csv, sheet] : kHeadings)
    line += std::string(line.empty() ? "" : ",") + (csvNames ? csv : sheet);
  return line;
}

// The rows below the heading of the CSV, in its own form (CR LF); its heading must be the
// CSV's column names.
std::string csvRowsBelowHeading(const std::string& csv) {
  const std::size_t end = csv.find("\r\n");
  EXPECT_EQ(csv.substr(0, end), "\xEF\xBB\xBF" + headingLine(true));
  return csv.substr(end + 2);
}

// The data sheets converted by LibreOffice, one after the other without their heading rows,
// in the CSV's form (CR LF): what xsummary.csv holds below its own heading. Each sheet's
// heading row must be the Japanese headings of the CSV's columns.
std::string dataSheetsAsCsv(const test::TempDir& dir, int sheets) {
  std::string csv;
  for (int n = 1; n <= sheets; ++n) {
    const std::string name = n == 1 ? "data" : "data" + std::to_string(n);
    std::string sheet = dir.read("lo/xsummary-" + name + ".csv");
    const std::size_t end = sheet.find('\n');
    EXPECT_EQ(sheet.substr(0, end), headingLine(false)) << name;
    sheet.erase(0, end + 1);
    for (const char c : sheet) csv += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return csv;
}

// One LibreOffice profile for the whole run: making one takes most of a conversion's time.
const std::string& profile() {
  static const test::TempDir dir;
  static const std::string path = dir.str();
  return path;
}

constexpr const char* kHostileCheck = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
problems = []
def expect(ok, what):
    if not ok: problems.append(what)
# A class sheet's name has "_" for what a name may not hold: a control, U+FFFF, NEL (U+0085).
expect(book.sheetnames == ["まとめ", "data", "files", "設問別", "1_組", "2組", "3__組", "4組"], "sheets %r" % book.sheetnames)
files = list(book["files"].iter_rows(values_only=True))
# openpyxl leaves the format's escapes as they are; a spreadsheet shows the characters.
expect([r[0] for r in files[1:]] == ["a_xFFFF_.txt", "b_xFFFE_.txt", "c1.txt", "d1.txt"], "names %r" % [r[0] for r in files])
expect(files[3][1] == "3_xFFFF_U+0085組", "class %r" % (files[3][1],))
expect(files[4][0] == "d1.txt" and files[4][9] == "_xFFFF_", "offending character %r" % (files[4],))
expect(files[1][1] == "1U+0001組" and files[1][2] == "tU+0000_x005F_x0041_", "texts %r" % (files[1],))
headings = [c.value for row in book["設問別"].iter_rows() for c in row if isinstance(c.value, str) and c.value.startswith("問") and "　" in c.value]
expect(headings[0] == "問1　qU+0007U+000Bx", "heading %r" % headings[0][:40])
expect(len(headings[1]) == 32767 and headings[1].endswith("…"), "long heading of %d" % len(headings[1]))
print("\n".join(problems) if problems else "ok")
)PY";

TEST(SummaryWorkbookEdgeTest, TextsXmlCannotHoldReadBackTheSameInEveryReader) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  const std::optional<std::string> soffice = test::libreOffice();
  if (!python || !soffice) GTEST_SKIP() << "python3-openpyxl or LibreOffice is not installed";
  test::TempDir dir;
  // A NUL, a BEL, a vertical tab, a "_x0041_" and non-characters, where a file brings them.
  dir.write("a\xEF\xBF\xBF.txt", std::string("c=1\x01組\r\nt=t") + '\0' +
                                     "_x0041_\r\nn=n\r\nx=55\r\n12\r\n34\r\n/end\r\n");
  dir.write("b\xEF\xBF\xBE.txt", cp932(crlf({"c=2組", "t=t", "n=n", "x=55", "12", "/end"})));
  dir.write("d1.txt", "c=4組\r\nt=t\r\nn=n\r\nx=55\r\n1\xEF\xBF\xBF\r\n/end\r\n");
  dir.write("c1.txt", "c=3\xEF\xBF\xBF\xC2\x85組\r\nt=t\r\nn=n\r\nx=55\r\n12\r\n/end\r\n");
  dir.write("xquestions.txt", "q\x07\x0Bx\r\n" + std::string(40000, 'w') + "\r\n");
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);  // d1.txt: U+FFFF where an answer stands
  dir.write("check.py", kHostileCheck);
  const test::Ran checked = test::runProgram(*python + " " + dir.str() + "/check.py " + dir.str() +
                                             "/xsummary.xlsx 2>&1");
  EXPECT_EQ(checked.out, "ok\n");

  ASSERT_TRUE(
      test::sheetsToCsv(*soffice, dir.str() + "/xsummary.xlsx", dir.str() + "/lo", profile()));
  // LibreOffice gives the escaped characters back: the data sheet is the CSV, byte for byte,
  // below the headings.
  EXPECT_EQ(dataSheetsAsCsv(dir, 1), csvRowsBelowHeading(dir.read("xsummary.csv")));
  const std::string page = dir.read("xsummary.html");
  for (const char* shown : {"1U+0001組", "tU+0000_x0041_", "a\xEF\xBF\xBF.txt", "qU+0007U+000Bx"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
}

constexpr int kSheetRows = 40;

constexpr const char* kSheetsCheck = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
problems = []
def expect(ok, what):
    if not ok: problems.append(what)
names = book.sheetnames
people = [n for n in names if n.startswith("まとめ")]
data = [n for n in names if n.startswith("data")]
files = [n for n in names if n.startswith("files")]
blocks = [n for n in names if n.startswith("設問別")]
expect(data == ["data", "data2", "data3"], "data sheets %r" % data)
expect(files == ["files", "files2"], "files sheets %r" % files)
expect(len(people) >= 3 and people[1] == "まとめ2", "people sheets %r" % people)
for name in names:
    expect(book[name].max_row <= 40, "%s has %d rows" % (name, book[name].max_row))
for name in data + files:
    expect(book[name]["A1"].value in ("区分", "ファイル"), "%s begins with %r" % (name, book[name]["A1"].value))
for name in people[1:] + blocks[1:]:
    expect(str(book[name]["A1"].value).startswith("グループ"), "%s begins with %r" % (name, book[name]["A1"].value))
rows = sum(book[n].max_row - 1 for n in data)
expect(rows == 40 * 2 + 2 + 3 * 3 + 3, "data rows %d" % rows)
charts = 0
for name in blocks:
    for chart in book[name]._charts:
        charts += 1
        expect(chart.anchor._from.row + 15 < 40, "chart at row %d of %s" % (chart.anchor._from.row, name))
        ref = chart.series[0].val.numRef.f
        expect(ref.startswith("'%s'!" % name) or ref.startswith("%s!" % name), "%s charts %s" % (name, ref))
expect(charts == 3, "charts %d" % charts)
print("\n".join(problems) if problems else "ok")
)PY";

// A group of 40 classes, whose tables are longer than a sheet (they go on row by row, the
// chart left out), and one of 3 classes whose question blocks each fit a sheet with their
// chart; 94 data rows and 43 files over sheets of 40 rows.
TEST(SummaryWorkbookEdgeTest, TablesLongerThanASheetGoOnInTheNextSheet) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  const std::optional<std::string> soffice = test::libreOffice();
  if (!python || !soffice) GTEST_SKIP() << "python3-openpyxl or LibreOffice is not installed";
  test::TempDir dir;
  for (int i = 1; i <= 40; ++i) {
    const std::string name = "a" + std::to_string(100 + i);
    dir.write(name + ".txt", cp932(crlf({"c=" + name, "t=t", "n=n", "x=55", "12", "/end"})));
  }
  for (const char* name : {"b1", "b2", "b3"}) {
    dir.write(std::string(name) + ".txt",
              cp932(crlf({std::string("c=") + name, "t=t", "n=n", "x=555", "123", "/end"})));
  }
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.sheetRows = kSheetRows;
  ASSERT_EQ(runSummary(frame, options), Outcome::Done);
  dir.write("check.py", kSheetsCheck);
  const test::Ran checked = test::runProgram(*python + " " + dir.str() + "/check.py " + dir.str() +
                                             "/xsummary.xlsx 2>&1");
  EXPECT_EQ(checked.out, "ok\n");
  ASSERT_TRUE(
      test::sheetsToCsv(*soffice, dir.str() + "/xsummary.xlsx", dir.str() + "/lo", profile()));
  EXPECT_EQ(dataSheetsAsCsv(dir, 3), csvRowsBelowHeading(dir.read("xsummary.csv")));
}

// A data table that fits half a sheet, which is then written beside the other sheets, and a
// table for people that still takes two: the sheets stand in their order all the same.
TEST(SummaryWorkbookEdgeTest, TableForPeopleLongerThanASheetBesideAShortDataTable) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::TempDir dir;
  // Ten classes of one question: 11 data rows and a heading fit half of 24 rows, the overview's
  // two tables of ten classes do not fit 24.
  for (int c = 10; c < 20; ++c) {
    const std::string name = "b" + std::to_string(c);
    dir.write(name + ".txt", cp932(crlf({"c=" + name, "t=t", "n=n", "x=5", "3", "/end"})));
  }
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.sheetRows = 24;
  ASSERT_EQ(runSummary(frame, options), Outcome::Done);
  dir.write("check.py", R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(book.sheetnames[:4], book["data"].max_row)
)PY");
  const test::Ran checked = test::runProgram(*python + " " + dir.str() + "/check.py " + dir.str() +
                                             "/xsummary.xlsx 2>&1");
  EXPECT_EQ(checked.out, "['まとめ', 'まとめ2', 'data', 'files'] 12\n");
}

constexpr const char* kLongNamesCheck = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
problems = []
def expect(ok, what):
    if not ok: problems.append(what)
# Each class sheet repeats what fits the library's print titles: the heading row and column A
# for a short name, the heading row alone for 31 characters of Japanese (93 bytes) and for the
# 15 characters of 4 bytes that a name of 31 UTF-16 units holds.
wanted = {"1年1組": ("$A:$A", True), "一" * 31: (None, True), "\U0001F600" * 15: (None, True)}
for name, (columns, rows) in wanted.items():
    expect(name in book.sheetnames, "no sheet %r in %r" % (name, book.sheetnames))
    if name not in book.sheetnames: continue
    sheet = book[name]
    expect(sheet.print_title_cols == columns, "%s repeats columns %r" % (name[:3], sheet.print_title_cols))
    expect(bool(sheet.print_title_rows) == rows, "%s repeats rows %r" % (name[:3], sheet.print_title_rows))
print("\n".join(problems) if problems else "ok")
)PY";

// A sheet named by a class of 31 characters of several bytes each: its print titles are kept
// within what the library holds, so the workbook is whole and the summary succeeds.
TEST(SummaryWorkbookEdgeTest, ClassNamesLongInBytesKeepTheWorkbookWhole) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::TempDir dir;
  std::string kanji;
  std::string emoji;
  for (int i = 0; i < 31; ++i) {
    kanji += "一";
    emoji += "\xF0\x9F\x98\x80";
  }
  dir.write("a1.txt", cp932(crlf({"c=1年1組", "t=t", "n=n", "x=55", "12", "/end"})));
  dir.write("a2.txt", cp932(crlf({"c=" + kanji, "t=t", "n=n", "x=55", "34", "/end"})));
  dir.write("a3.txt", "\xEF\xBB\xBF" + crlf({"c=" + emoji, "t=t", "n=n", "x=55", "21", "/end"}));
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Done);
  dir.write("check.py", kLongNamesCheck);
  const test::Ran checked = test::runProgram(*python + " " + dir.str() + "/check.py " + dir.str() +
                                             "/xsummary.xlsx 2>&1");
  EXPECT_EQ(checked.out, "ok\n");
}

// Classes whose names differ only in case or width: a sheet each that LibreOffice keeps as
// named (it renames a sheet whose name it takes for another's, and a chart then plots that
// other sheet), each sheet holding its own class.
TEST(SummaryWorkbookEdgeTest, LookAlikeClassesKeepSheetsOfTheirOwnInLibreOffice) {
  const std::optional<std::string> soffice = test::libreOffice();
  if (!soffice) GTEST_SKIP() << "LibreOffice is not installed";
  test::TempDir dir;
  const std::vector<std::string> classes = {"Äb", "äb", "ＡＢ", "ａｂ", "ΣΑ", "σα", "AB"};
  for (std::size_t c = 0; c < classes.size(); ++c) {
    dir.write("a" + std::to_string(c + 1) + ".txt",
              "c=" + classes[c] + "\r\nt=調査\r\nn=担任\r\nx=55\r\n" + std::to_string(c % 5 + 1) +
                  "1\r\n/end\r\n");
  }
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Done);
  const std::string out = dir.str() + "/csv";
  ASSERT_TRUE(
      test::sheetsToCsv(*soffice, dir.str() + "/xsummary.xlsx", out, dir.str() + "/profile"));
  const std::vector<std::string> sheets = {"Äb", "äb(2)", "ＡＢ", "ａｂ(2)",
                                           "ΣΑ", "σα(2)", "AB(3)"};
  for (std::size_t c = 0; c < classes.size(); ++c) {
    const std::string csv = dir.read("csv/xsummary-" + sheets[c] + ".csv");
    // Below the line of the school and survey, the class's own title.
    const std::string second = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ(second.rfind(classes[c] + "　a" + std::to_string(c + 1) + ".txt", 0), 0u)
        << sheets[c];
  }
}

}  // namespace
}  // namespace shukei
