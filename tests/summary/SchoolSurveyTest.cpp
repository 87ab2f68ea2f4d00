// The summary of a survey as a school has it (SchoolSurvey.h) beside a previous one: every
// figure of the data table against a count of the generated answers made here; the
// workbook read back by openpyxl (sheets, cell types, page set-up, print titles, frozen
// panes, charts clear of each other and of the tables); the page in headless Chromium (the
// overview, a section per class, printed on A4 one class a page); and the workbook printed
// by LibreOffice. The readers are skipped only where they are not installed.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "RealReaders.h"
#include "SchoolSurvey.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/CommandRuns.h"

namespace shukei {
namespace {

using test::SchoolClass;

// What a count of the answers gives for one class, grade or whole and question.
struct Counted {
  long answered = 0;
  long noAnswer = 0;
  long sum = 0;
  long good = 0;  // the top two answers, the bottom two for the reversed question
  // Empty when nobody answered, so that there is no division by zero; expectNear then wants an
  // empty field in the table.
  std::optional<double> mean() const {
    return answered > 0
               ? std::optional<double>(static_cast<double>(sum) / static_cast<double>(answered))
               : std::nullopt;
  }
};

using Key = std::tuple<std::string, std::string, int>;  // scope, class, question

// Counts each answer three times, under its class, its grade and the whole. The grade key is built
// from c.grade and not cut from the class name, so "２年２組" with its full-width digits is counted in
// "2年" with the other two classes of that grade.
std::map<Key, Counted> countAnswers(const std::vector<SchoolClass>& classes) {
  std::map<Key, Counted> counted;
  for (const SchoolClass& c : classes) {
    const std::string grade = std::to_string(c.grade) + "年";
    for (const std::vector<int>& pupil : c.pupils) {
      for (int q = 1; q <= test::kSchoolQuestions; ++q) {
        // Questions are numbered from 1 as in the data table, the answers are stored from 0.
        const int answer = pupil[static_cast<std::size_t>(q - 1)];
        // For the reversed question agreement is the bad sign, so 1 and 2 are good there. The 0 of
        // an unanswered question must not pass as a low answer, hence the two comparisons instead
        // of answer <= 2.
        const bool good = q == test::kReversedQuestion ? answer == 1 || answer == 2 : answer >= 4;
        for (const Key& key :
             {Key{"file", c.name, q}, Key{"grade", grade, q}, Key{"total", "全体", q}}) {
          // A key met for the first time starts with zeros. The entry is made before the test for
          // 0, so a question that nobody answered would still have its row in the count.
          Counted& n = counted[key];
          if (answer == 0) {
            ++n.noAnswer;
            continue;
          }
          ++n.answered;
          n.sum += answer;
          n.good += good ? 1 : 0;
        }
      }
    }
  }
  return counted;
}

// Keeps empty parts, since an empty field of the table has a meaning: "a,,b," gives "a", "", "b"
// and "". It knows nothing of quotes, which is enough for this survey, as its class names hold no
// comma. The separator must not be empty, or the search would stay in one place.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(separator, at)) != std::string::npos;
       at = end + separator.size()) {
    parts.push_back(text.substr(at, end - at));
  }
  parts.push_back(text.substr(at));
  return parts;
}

// An expected value that is missing asks for an empty field, not for a zero. The ASSERT leaves
// only this function, before std::stod could throw on an empty text; the caller goes on with its
// next field. The tolerance of 1e-12 asks for means written with nearly all the digits of a
// double, so a rounded figure fails.
void expectNear(const std::string& field, const std::optional<double>& expected,
                const std::string& what) {
  if (!expected) {
    EXPECT_EQ(field, "") << what;
    return;
  }
  ASSERT_FALSE(field.empty()) << what;
  EXPECT_NEAR(std::stod(field), *expected, 1e-12) << what;
}

class SchoolSurveyTest : public ::testing::Test {
 protected:
  // Runs anew before each test, so a test may rename or add files in m_now. In m_old only the
  // survey is written and no summary is made: the previous figures have to come from its answer
  // files. The two seeds differ, so that the previous means are not simply the present ones. The
  // messages are copied out here because the frame ends with this function.
  void SetUp() override {
    m_classes = test::writeSchoolSurvey(m_now, 2026);
    m_previous = test::writeSchoolSurvey(m_old, 2025, false);
    FolderFrame frame(m_now.str());
    SummaryOptions options;
    options.previous = m_old.str();
    m_outcome = runSummary(frame, options);
    m_messages = test::oldestFirst(frame);
  }

  test::TempDir m_now;
  test::TempDir m_old;
  std::vector<SchoolClass> m_classes;
  std::vector<SchoolClass> m_previous;
  Outcome m_outcome = Outcome::Done;
  std::vector<std::string> m_messages;
};

// The outcome is Faulty because of b35.txt, yet the three output files are made and hold the
// figures of the nine classes that could be read.
TEST_F(SchoolSurveyTest, FiguresAgreeWithACountOfTheAnswers) {
  EXPECT_EQ(m_outcome, Outcome::Faulty);
  // Stops the test if the number is another, as the three are read by index below: the faulty
  // file, the ignored one, then the files made.
  ASSERT_EQ(m_messages.size(), 3u);
  EXPECT_EQ(m_messages[0].rfind("b35.txt: ", 0), 0u);
  EXPECT_NE(m_messages[1].find("1 個あり、集計していません（対象外）"), std::string::npos);
  EXPECT_EQ(m_messages[2], "xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。");

  const std::map<Key, Counted> now = countAnswers(m_classes);
  const std::map<Key, Counted> before = countAnswers(m_previous);
  // The first three bytes, the length of a UTF-8 byte order mark, are dropped; left in, they would
  // belong to the name of the first column and the look-up by name would miss it.
  std::vector<std::string> lines = split(m_now.read("xsummary.csv").substr(3), "\r\n");
  // The table ends with CR LF, so the split leaves one empty part at the end. It has to go before
  // the loop, which expects a full set of fields in each line.
  ASSERT_EQ(lines.back(), "");
  lines.pop_back();
  const std::vector<std::string> columns = split(lines.front(), ",");
  // Finds a field by the name in the heading, so the test does not depend on the order of the
  // columns.
  const auto column = [&columns](const std::string& name) {
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                    columns.begin());
  };
  std::map<Key, int> seen;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> f = split(lines[l], ",");
    // Has to come before the look-ups, which index f with positions taken from the heading.
    ASSERT_EQ(f.size(), columns.size()) << lines[l];
    const Key key{f[column("scope")], f[column("class")], std::stoi(f[column("question")])};
    ++seen[key];
    const std::string what = lines[l];
    // A row that the count does not know ends the test here, before at() would throw.
    ASSERT_EQ(now.count(key), 1u) << what;
    const Counted& n = now.at(key);
    EXPECT_EQ(std::stol(f[column("answered")]), n.answered) << what;
    EXPECT_EQ(std::stol(f[column("no_answer")]), n.noAnswer) << what;
    expectNear(f[column("mean")], n.mean(), what);
    expectNear(f[column("positive")], static_cast<double>(n.good) / static_cast<double>(n.answered),
               what);
    // Grade 2 is written "２年" in one class name and "2年" in the others: one grade.
    const auto old = before.find(key);
    // 3年3組 was not in the previous survey, so its key is not found and both the previous mean and
    // the change must be empty. The grade 3年 is found all the same: its previous mean comes from
    // 3年1組 and 3年2組 alone.
    const std::optional<double> previous = old != before.end() ? old->second.mean() : std::nullopt;
    expectNear(f[column("previous_mean")], previous, what);
    expectNear(f[column("change")],
               previous ? std::optional<double>(*n.mean() - *previous) : std::nullopt, what);
  }
  // That makes 13 scopes of 8 questions, 104 keys. Each key seen is known to the count, so equal
  // sizes mean that none is missing; the loop after this finds a row written twice, which the
  // sizes would not show.
  EXPECT_EQ(seen.size(), now.size());  // 9 classes, 3 grades and the whole, each question once
  for (const auto& [key, times] : seen) EXPECT_EQ(times, 1) << std::get<1>(key);
}

// The script gathers what is wrong and prints it all at the end, or "ok", so one run names every
// problem. A fitToHeight of 0 lets a sheet take as many pages down as it needs while its width
// fits one. Chart anchors count rows and columns from 0 and iter_rows from 1, hence the + 1: a
// chart from row 4 to 19 covers the sheet's rows 5 to 20, which must be empty. The boxes are
// sorted by their top row, so comparing neighbours is enough to find an overlap.
constexpr const char* kWorkbookCheck = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
problems = []
def expect(ok, what):
    if not ok: problems.append(what)

classes = ["1年1組", "1年2組", "1年3組", "2年1組", "２年２組", "2年3組", "3年1組", "3年2組", "3年3組"]
# The faulty class keeps its sheet, in listing order.
expect(book.sheetnames == ["まとめ", "data", "files", "設問別"] + classes + ["3年5組"], "sheets %r" % book.sheetnames)
for ws in book.worksheets:
    s = ws.title
    # A class sheet is one portrait page, its table and chart together; the rest landscape,
    # one page wide.
    if s in classes + ["3年5組"]:
        expect(ws.page_setup.orientation in (None, "portrait", "default"), s + ": orientation")
        expect(ws.page_setup.fitToWidth in (1, None) and ws.page_setup.fitToHeight in (1, None),
               s + ": fit %r x %r" % (ws.page_setup.fitToWidth, ws.page_setup.fitToHeight))
        continue
    expect(ws.page_setup.orientation == "landscape", s + ": orientation")
    expect(str(ws.page_setup.paperSize) == "9", s + ": paper %r" % ws.page_setup.paperSize)
    expect(ws.sheet_properties.pageSetUpPr.fitToPage, s + ": fit to page")
    expect(ws.page_setup.fitToWidth in (1, None) and ws.page_setup.fitToHeight == 0,
           s + ": fit %r x %r" % (ws.page_setup.fitToWidth, ws.page_setup.fitToHeight))
    expect(ws.print_title_rows, s + ": no repeated rows")
    expect(ws.print_title_cols, s + ": no repeated columns")
    expect(ws.freeze_panes not in (None, "A1"), s + ": panes %r" % ws.freeze_panes)
    expect("学校生活アンケート" in (ws.oddHeader.center.text or ""), s + ": header %r" % ws.oddHeader.center.text)
    expect("&P" in (ws.oddFooter.center.text or ""), s + ": footer %r" % ws.oddFooter.center.text)

data = list(book["data"].iter_rows(values_only=True))
head = list(data[0])
expect(head[-5:] == ["肯定的回答率", "前回の平均", "変化", "前年（一つ下の学年）の平均", "前年（一つ下の学年）からの変化"], "data columns %r" % head[-5:])
for row in data[1:]:
    expect(isinstance(row[3], str), "class %r is no text" % (row[3],))
    expect(isinstance(row[head.index("肯定的回答率")], float) or row[head.index("肯定的回答率")] in (0, 1), "positive %r" % (row,))
expect({row[0] for row in data[1:]} == {"file", "grade", "total"}, "scopes")

def extent(chart):
    a = chart.anchor
    return a._from.row, a._from.col, a.to.row, a.to.col

people = book["設問別"]
expect(len(people._charts) == 8, "charts %d" % len(people._charts))
boxes = sorted(extent(c) for c in people._charts)
for (r1, c1, r2, c2), (s1, d1, s2, d2) in zip(boxes, boxes[1:]):
    expect(s1 > r2, "charts overlap at rows %d and %d" % (r2, s1))
for r1, c1, r2, c2 in boxes:
    for row in people.iter_rows(min_row=r1 + 1, max_row=r2 + 1, min_col=c1 + 1, max_col=c2 + 1):
        for cell in row:
            expect(cell.value is None, "a chart covers %s" % cell.coordinate)
labels = [c.value for row in people.iter_rows() for c in row if isinstance(c.value, str) and "あてはまる" in c.value]
expect("5 あてはまる" in labels, "labels %r" % labels[:5])

first = book["1年1組"]
expect(len(first._charts) == 1, "class charts %d" % len(first._charts))
texts = [c.value for row in first.iter_rows() for c in row if isinstance(c.value, str)]
expect(any(t.startswith("▲: 全体の平均より 0.3 以上高い") for t in texts), "the rule")
expect(any(t in ("▲", "▼") for t in texts), "no mark")
expect(any("白紙 2 枚" in t for t in texts), "blank sheets")
print("\n".join(problems) if problems else "ok")
)PY";

TEST_F(SchoolSurveyTest, WorkbookIsReadyToPrint) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
  m_now.write("check.py", kWorkbookCheck);
  // Errors are joined to the output, so that a Python traceback shows up in the comparison with
  // "ok".
  const test::Ran checked = test::runProgram(*python + " " + m_now.str() + "/check.py " +
                                             m_now.str() + "/xsummary.xlsx 2>&1");
  // The status is 0 even when the script lists problems; it differs only if the script itself
  // breaks off. The output below is what decides.
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "ok\n");
}

// The same summary made the plain ways (the members deflated at the library's own level, the
// data table written after the other sheets) and the fast ones (zlib's fastest level, the data
// table on a thread of its own beside them): every member the same once inflated (but the
// time the workbook was made), and openpyxl reads the same cells, formats, sheets and charts.
constexpr const char* kDeflationCheck = R"PY(
import re, sys, zipfile, openpyxl
plain, fast, wraps = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2]), sys.argv[3] == "1"
problems = []
def expect(ok, what):
    if not ok: problems.append(what)
expect(plain.namelist() == fast.namelist(), "members %r %r" % (plain.namelist(), fast.namelist()))
def inflated(book, name):
    bytes = book.read(name)
    return re.sub(rb"<dcterms:(created|modified)[^<]*<", b"", bytes) if name == "docProps/core.xml" else bytes
for name in plain.namelist():
    expect(inflated(plain, name) == inflated(fast, name), name + " differs")
# The flag bits of a member tell its level: 0 the default, 6 the fastest.
expect({i.flag_bits & 6 for i in plain.infolist()} == {0}, "plain levels")
expect({i.flag_bits & 6 for i in fast.infolist()} == ({6} if wraps else {0}), "fast levels")
books = [openpyxl.load_workbook(path) for path in sys.argv[1:3]]
expect(books[0].sheetnames == books[1].sheetnames, "sheets")
def seen(ws):
    cells = [(c.coordinate, c.value, c.data_type, c.number_format, c.font.b, c.alignment.wrap_text)
             for row in ws.iter_rows() for c in row if c.value is not None]
    return cells, len(ws._charts), ws.freeze_panes, ws.print_title_rows, ws.oddHeader.center.text
for a, b in zip(*[book.worksheets for book in books]):
    expect(seen(a) == seen(b), a.title + " reads otherwise")
print("\n".join(problems) if problems else "ok")
)PY";

TEST_F(SchoolSurveyTest, FastWaysGiveTheSameWorkbook) {
  const std::optional<std::string> python = test::pythonWithOpenpyxl();
  if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
  // SetUp has already made the workbook with the default options. It is moved aside because the
  // second run writes to the same name in the same folder.
  std::filesystem::rename(m_now.path() / "xsummary.xlsx", m_now.path() / "fast.xlsx");
  FolderFrame frame(m_now.str());
  SummaryOptions options;
  options.previous = m_old.str();
  // Only the way of writing changes; the previous survey is given again, as without it the figures
  // would differ too.
  options.workbookWays = {Deflation::Library, false};
  ASSERT_EQ(runSummary(frame, options), m_outcome);
  m_now.write("check.py", kDeflationCheck);
  // The order matters: the plain workbook first, the fast one second. The last argument tells the
  // script whether to expect the flag bits of the fastest level in the second file or those of the
  // default.
  const test::Ran checked = test::runProgram(
      *python + " " + m_now.str() + "/check.py " + m_now.str() + "/xsummary.xlsx " + m_now.str() +
      "/fast.xlsx " + (fastDeflationWraps() ? "1" : "0") + " 2>&1");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "ok\n");
}

// The number of pages of a PDF, each checked to be width x height points (within one).
std::size_t pdfPages(const std::string& bytes, double width, double height) {
  std::size_t pages = 0;
  // Searches the raw bytes and takes each /MediaBox for one page, so it suits PDFs that write one
  // box per page outside compressed streams.
  for (std::size_t at = bytes.find("/MediaBox"); at != std::string::npos;
       at = bytes.find("/MediaBox", at + 1)) {
    ++pages;
    const std::size_t open = bytes.find('[', at);
    // Takes the text between the brackets: in "[0 0 595 842]" they stand 12 apart, which leaves 11
    // characters, "0 0 595 842". The stream then reads the four numbers.
    std::istringstream box(bytes.substr(open + 1, bytes.find(']', open) - open - 1));
    double left = 0, bottom = 0, right = 0, top = 0;
    box >> left >> bottom >> right >> top;
    // Width and height are compared separately, so a page turned the other way fails. A wrong page
    // does not stop the count.
    EXPECT_NEAR(right - left, width, 1) << "page " << pages;
    EXPECT_NEAR(top - bottom, height, 1) << "page " << pages;
  }
  return pages;
}

TEST_F(SchoolSurveyTest, PageHasTheOverviewAndPrintsAClassAPage) {
  const std::optional<std::string> browser = test::chromium();
  if (!browser) GTEST_SKIP() << "chromium is not installed";
  const std::string page = "file://" + m_now.str() + "/xsummary.html";
  const std::string options = test::chromiumOptions(m_now.str() + "/profile");
  const test::Ran dumped =
      test::runProgram(*browser + options + " --dump-dom " + page + " 2>/dev/null");
  ASSERT_EQ(dumped.status, 0);
  const std::string& dom = dumped.out;
  const std::size_t overview = dom.find("id=\"overview\"");
  ASSERT_NE(overview, std::string::npos);
  const std::string table = dom.substr(overview, dom.find("</section>", overview) - overview);
  for (const SchoolClass& c : m_classes) {
    EXPECT_NE(table.find("<th>" + c.name + "</th>"), std::string::npos) << c.name;
    const std::string id = "id=\"class-" + c.file.substr(0, c.file.size() - 4) + "\"";
    EXPECT_NE(dom.find("<section class=\"class\" " + id), std::string::npos) << id;
  }
  // Each grade and the whole say how many classes they count of how many.
  for (const char* row :
       {"<th>1年 <small>3 / 3 クラス</small></th>", "<th>2年 <small>3 / 3 クラス</small></th>",
        "<th>3年 <small>3 / 4 クラス</small></th>", "<th>全体 <small>9 / 10 クラス</small></th>"}) {
    EXPECT_NE(table.find(row), std::string::npos) << row;
  }
  EXPECT_NE(dom.find("1年4組.txt"), std::string::npos);  // the ignored file, named

  const std::string pdf = m_now.str() + "/page.pdf";
  const test::Ran printed =
      test::runProgram(*browser + options + " --no-pdf-header-footer" + " --print-to-pdf=" + pdf +
                       " " + page + " 2>/dev/null");
  ASSERT_EQ(printed.status, 0);
  const std::size_t pages = pdfPages(test::readBytes(pdf), 595, 842);  // A4
  if (test::runProgram("command -v pdftotext >/dev/null").status != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  // Every class page says what its whole is, once: one class a page.
  std::size_t classPages = 0;
  for (std::size_t p = 1; p <= pages; ++p) {
    const test::Ran text = test::runProgram("pdftotext -f " + std::to_string(p) + " -l " +
                                            std::to_string(p) + " " + pdf + " - 2>/dev/null");
    std::size_t found = 0;
    for (std::size_t at = text.out.find("全体はこのグループの全クラス"); at != std::string::npos;
         at = text.out.find("全体はこのグループの全クラス", at + 1)) {
      ++found;
    }
    EXPECT_LE(found, 1u) << "page " << p;
    classPages += found;
  }
  EXPECT_EQ(classPages, m_classes.size());
}

// The widths in points of each time word is printed on page of pdf, as pdftotext finds them.
std::vector<double> printedWidths(const std::string& pdf, std::size_t page,
                                  const std::string& word) {
  const std::string n = std::to_string(page);
  const std::string text =
      test::runProgram("pdftotext -bbox -f " + n + " -l " + n + " " + pdf + " - 2>/dev/null").out;
  const auto attribute = [](const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  std::vector<double> widths;
  const std::string end = ">" + word + "</word>";
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) {
    const std::size_t start = text.rfind("<word ", at);
    const std::string tag = text.substr(start, at - start);
    widths.push_back(attribute(tag, "xMax") - attribute(tag, "xMin"));
  }
  return widths;
}

TEST_F(SchoolSurveyTest, LibreOfficePrintsTheWorkbookOnA4) {
  if (test::runProgram("command -v soffice >/dev/null").status != 0) {
    GTEST_SKIP() << "LibreOffice is not installed";
  }
  const std::string out = m_now.str() + "/printed";
  const test::Ran printed =
      test::runProgram("timeout 180 soffice --headless -env:UserInstallation=file://" +
                       m_now.str() + "/office --convert-to pdf --outdir " + out + " " +
                       m_now.str() + "/xsummary.xlsx >/dev/null 2>&1");
  ASSERT_EQ(printed.status, 0);
  // まとめ, data and files on A4 landscape, a page or more each; then every class (the faulty
  // one too) on exactly one A4 portrait page.
  const std::string bytes = test::readBytes(out + "/xsummary.pdf");
  std::size_t landscape = 0;
  std::size_t portrait = 0;
  for (std::size_t at = bytes.find("/MediaBox"); at != std::string::npos;
       at = bytes.find("/MediaBox", at + 1)) {
    const std::size_t open = bytes.find('[', at);
    std::istringstream box(bytes.substr(open + 1, bytes.find(']', open) - open - 1));
    double left = 0, bottom = 0, right = 0, top = 0;
    box >> left >> bottom >> right >> top;
    if (std::abs(right - left - 842) < 1 && std::abs(top - bottom - 595) < 1) ++landscape;
    if (std::abs(right - left - 595) < 1 && std::abs(top - bottom - 842) < 1) ++portrait;
  }
  EXPECT_GE(landscape, 3u);
  EXPECT_EQ(portrait, m_classes.size() + 1);
  if (test::runProgram("command -v pdftotext >/dev/null").status != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  // まとめ on at most two pages, before the data sheet's first (headed 区分); its text and every
  // class page's at 8 points and more on paper: "平均", two full-width glyphs each as wide as
  // the font's size, printed at least 16 points wide.
  const std::string pdf = out + "/xsummary.pdf";
  std::size_t overview = 0;
  while (overview < 5 && printedWidths(pdf, overview + 1, "区分").empty()) ++overview;
  EXPECT_GE(overview, 1u);
  EXPECT_LE(overview, 2u);
  const std::size_t pages = landscape + portrait;
  std::size_t measured = 0;
  for (std::size_t p = 1; p <= pages; ++p) {
    if (p > overview && p <= landscape) continue;  // the data, files and question sheets
    for (const double width : printedWidths(pdf, p, "平均")) {
      EXPECT_GE(width, 16) << "page " << p;
      ++measured;
    }
  }
  EXPECT_GE(measured, m_classes.size() + 1);
}

}  // namespace
}  // namespace shukei
