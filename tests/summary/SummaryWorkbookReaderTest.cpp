// xsummary.xlsx read back by a real reader (openpyxl): the sheet names, names and header
// values as text cells (a class "1-1" or "2/3" never turns into a date), figures as number
// cells, the means against the tally report of the same folder, the means shown to two
// decimals, and one chart per question. Skipped only where python3-openpyxl is not
// installed (scripts/setup installs it).

#include <gtest/gtest.h>

#include "RealReaders.h"
#include "SummaryFixture.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "tally/Tally.h"

namespace shukei {
namespace {

// Python program run on the finished files: argv[1] is the workbook, argv[2] the tally report.
// expect gathers failed checks instead of stopping, so one run lists them all, or prints ok. To
// compare means, cut rebuilds the report's text: 7/3 plus 10 prints as 12.3333333333333, and
// characters 1 to 4 of that give 2.33. Question q has its mean at field 7 + q, its answer count at
// 23 + q and its deviation at 39 + q, so the 56 field minimum covers q up to 16. As a raw string
// it passes \r\n on to Python as an escape.
constexpr const char* kCheck = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
problems = []
def expect(ok, what):
    if not ok: problems.append(what)

expect(book.sheetnames == ["まとめ", "data", "files", "設問別", "1-1", "1-2", "2_3", "2,1"], "sheets %r" % book.sheetnames)
rows = list(book["data"].iter_rows(values_only=True))
columns = ["区分", "グループ", "ファイル", "クラス", "調査名", "担任", "MAX", "設問", "最大値",
           "回答数", "無回答", "平均", "標準偏差", "中央値"] + ["%dの数" % v for v in range(1, 10)] + [
           "肯定的回答率", "前回の平均", "変化", "前年（一つ下の学年）の平均", "前年（一つ下の学年）からの変化"]
expect(list(rows[0]) == columns, "data columns %r" % (rows[0],))
texts = {"区分", "ファイル", "クラス", "調査名", "担任", "MAX"}
for row in rows[1:]:
    for name, value in zip(columns, row):
        if name in texts:
            expect(value is None or isinstance(value, str), "%s %r is no text" % (name, value))
        else:
            expect(value is None or isinstance(value, (int, float)), "%s %r is no number" % (name, value))
expect(len(rows) == 1 + 9 + 6, "data rows %d" % len(rows))

# The tally report of the same folder: its a lines hold avg1.. and s1.. cut to their width.
def cut(x):
    return ("%.15g" % (x + 10))[1:5]
report = open(sys.argv[2], encoding="cp932").read().split("\r\n")
for line in report:
    fields = line.split(",")
    if len(fields) < 56 or fields[1] != " a-AVG & N & s":
        continue
    for row in rows[1:]:
        if row[0] != "file" or row[2] != fields[4]:
            continue
        q = row[7]
        expect(cut(row[11]) == fields[7 + q], "mean of %s q%d: %r vs %r" % (row[2], q, row[11], fields[7 + q]))
        expect(cut(row[12]) == fields[39 + q], "sd of %s q%d: %r vs %r" % (row[2], q, row[12], fields[39 + q]))
        expect(row[9] == int(fields[23 + q]), "answered of %s q%d" % (row[2], q))

# The faulty class keeps its row in its group's table, the fault in place of its figures, and
# the whole says what it counts; its own sheet says what is wrong and where.
people = list(book["まとめ"].iter_rows(values_only=True))
faulty = [r for r in people if r[0] == "2/3"]
expect(len(faulty) >= 1 and faulty[0][1] == "c1.txt" and "5行目、問3" in (faulty[0][3] or ""), "faulty row %r" % (faulty,))
expect(any(r[0] == "全体" and r[1] == "2 / 3 クラス" for r in people), "whole counts its classes")
expect(any("2/3（c1.txt）" in (r[0] or "") for r in people), "left out named")
sheet = [v for r in book["2_3"].iter_rows(values_only=True) for v in r if v]
expect(any("集計から除外: c1.txt 文字数が不足です。" in v for v in sheet), "faulty sheet %r" % (sheet,))

files = list(book["files"].iter_rows(values_only=True))
expect([r[1] for r in files[1:]] == ["1-1", "1-2", "2/3", "2,1"], "classes %r" % ([r[1] for r in files],))
expect(files[3][6:10] == ("文字数が不足です。  j=5", 5, 3, None), "fault %r" % (files[3],))
expect(files[1][5] == 3 and files[1][6] == "ok", "good file %r" % (files[1],))

blocks = book["設問別"]
expect(len(blocks._charts) == 6, "charts %d" % len(blocks._charts))
people = book["まとめ"]
means = [c for row in people.iter_rows() for c in row if isinstance(c.value, float)]
expect(means and all(c.number_format in ("0.00", "0%") for c in means), "mean formats")
# Not cut to two decimals: the library writes 16 significant digits, beyond what a sheet shows.
expect(any(abs(c.value - 7 / 3) < 1e-14 for c in means), "a mean at full precision")
expect(people["A9"].value == "1-1" and people["A9"].data_type == "s", "first class %r" % people["A9"].value)
print("\n".join(problems) if problems else "ok")
)PY";

// Both commands run on one folder, since the script checks the workbook's figures against the
// report made from the same answer files.
TEST(SummaryWorkbookReaderTest, WorkbookReadsBackAsWritten) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  // Faulty is the expected outcome here: the workbook is still written, with the fault of c1.txt
  // shown in it. ASSERT ends the test early, as the script has nothing to read without both files.
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  ASSERT_EQ(runTally(frame), Outcome::Faulty);  // it stops at c1.txt: a1 and b1 are compared
  dir.write("check.py", kCheck);
  // 2>&1 puts a Python traceback into checked.out, so a script that breaks off shows its reason in
  // the failed comparison below.
  const test::Ran checked = test::runProgram(*python + " " + dir.str() + "/check.py " + dir.str() +
                                             "/xsummary.xlsx " + dir.str() + "/xdata.csv 2>&1");
  // A failed expect still leaves status 0; only an error that ends Python early, such as a
  // workbook that does not load, changes it. The verdict is therefore in the output.
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "ok\n");
}

TEST(SummaryWorkbookReaderTest, NameInCodePage932ReadsBackAsText) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::TempDir dir;
  // In code page 932 ク is the bytes 83 4E and ス is 83 58, whose second bytes are the letters N and
  // X. The name is thus not valid UTF-8 and has to be converted before it can stand in a cell.
  dir.write("a\x83N\x83\x89\x83X.txt",  // "aクラス.txt" copied from Windows
            test::cp932(test::crlf({"c=1-1", "t=t", "n=n", "x=5", "3", "/end"})));
  FolderFrame frame(dir.str());
  // One question (x=5) with one valid answer, 3, so nothing is faulty and the outcome is Done,
  // unlike in the test above.
  ASSERT_EQ(runSummary(frame), Outcome::Done);
  // Row 2 is the first below the headings; column C of data and column A of files both hold the
  // file name, so both places are checked.
  dir.write("check.py",
            "import sys, openpyxl\n"
            "book = openpyxl.load_workbook(sys.argv[1])\n"
            "print(book['data']['C2'].value, book['files']['A2'].value)\n");
  const test::Ran checked = test::runProgram(*python + " " + dir.str() + "/check.py " + dir.str() +
                                             "/xsummary.xlsx 2>&1");
  EXPECT_EQ(checked.status, 0);
  // The expected name is UTF-8, as this source is; print puts a space between the two values and a
  // line feed after them.
  EXPECT_EQ(checked.out, "aクラス.txt aクラス.txt\n");
}

}  // namespace
}  // namespace shukei
