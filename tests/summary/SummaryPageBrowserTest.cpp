// xsummary.html in a real browser: headless Chromium renders the page of a small survey, and
// each question's section (by its id) reads the names of the classes and the whole group
// with their means to two decimals; the files table shows the faulty file with its words;
// the page fetches nothing and prints on A4.
// Skipped only where Chromium is not installed (scripts/setup installs it).

#include <gtest/gtest.h>

#include "RealReaders.h"
#include "SummaryFixture.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"

namespace shukei {
namespace {

// The text of the element that opens with id="<id>" up to its </section>, tags dropped.
std::string sectionText(const std::string& dom, const std::string& id) {
  const std::size_t start = dom.find("id=\"" + id + "\"");
  if (start == std::string::npos) return {};
  const std::size_t end = dom.find("</section>", start);
  std::string text;
  bool inTag = false;
  for (const char c : dom.substr(start, end - start)) {
    const bool blank = c == '<' || c == '>' || inTag || c == ' ' || c == '\n' || c == '\t';
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    if (!blank) {
      text += c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  return text;
}

TEST(SummaryPageBrowserTest, SectionsReadClassesAndMeans) {
  const std::optional<std::string> browser = test::chromium();
  if (!browser) GTEST_SKIP() << "chromium is not installed";
  test::TempDir dir;
  test::writeSmallSurvey(dir);
  dir.write("xquestions.txt", test::cp932("朝ごはんを食べますか\r\n"));
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  const std::string page = dir.str() + "/xsummary.html";
  const std::string profile = dir.str() + "/profile";
  const test::Ran dumped = test::runProgram(*browser + test::chromiumOptions(profile) +
                                            " --dump-dom file://" + page + " 2>/dev/null");
  ASSERT_EQ(dumped.status, 0);
  const std::string& dom = dumped.out;

  const struct {
    const char* id;
    std::vector<std::string> texts;
  } sections[] = {
      // A row reads the class, its answers, mean, deviation and positive share.
      {"g1-q1",
       {"問1　朝ごはんを食べますか", "回答数 平均 標準偏差 肯定的回答率", "1-1 3 2.33 0.94 67%",
        "1-2 1 3.00 0.00 100%", "全体 4 2.50"}},
      {"g1-q2", {"1-1 2 1.50 0.50 0%", "1-2 1 4.00", "全体 3 2.33"}},
      {"g1-q3", {"1-1 3 4.00", "全体 4 4.25 0.83 75%"}},
      {"g2-q1", {"2,1 1 2.00", "全体"}},
      {"g2-q3", {"2,1 0 — — —"}},
      {"files",
       {"c1.txt", "文字数が不足です。 j=5", "5行目", "問3", "d1.txt 2,1 鈴木 222 1 1 正常"}},
      {"overview",
       {"クラス 人数 問1 問2 問3", "1-1 3 2.33 1.50 4.00", "全体 2 / 3 クラス 4 2.50 2.33 4.25",
        "2/3 集計から除外: c1.txt 文字数が不足です。 j=5（5行目、問3）",
        "全体 の集計から除外したクラス: 2/3（c1.txt）"}},
      {"class-c1", {"2/3 c1.txt　担任 田中", "集計から除外: c1.txt 文字数が不足です。"}},
      {"class-a1",
       {"1-1 a1.txt　担任 山田", "回答 3 人", "▲: 全体の平均より 0.3 以上高い",
        "問1　朝ごはんを食べますか 1-1 2.33 67% -0.17 全体 2.50 75%",
        "問2 1-1 1.50 0% -0.83 ▼ 全体 2.33"}},
      {"class-b1", {"問3 1-2 5.00 100% +0.75 ▲"}},
      {"class-d1", {"白紙 1 枚"}},
      {"notes", {"d1.txt（2,1）の MAX「222」はほかのクラスの MAX と違う"}},
  };
  for (const auto& section : sections) {
    const std::string text = sectionText(dom, section.id);
    for (const std::string& expected : section.texts) {
      EXPECT_NE(text.find(expected), std::string::npos) << section.id << ": " << expected << "\n"
                                                        << text;
    }
  }
  EXPECT_EQ(sectionText(dom, "g1-q4"), "");  // group 1 has three questions
  EXPECT_NE(dom.find("class=\"fault\""), std::string::npos);
}

TEST(SummaryPageBrowserTest, PageFetchesNothingAndRendersToAPicture) {
  const std::optional<std::string> browser = test::chromium();
  if (!browser) GTEST_SKIP() << "chromium is not installed";
  test::TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  const std::string html = dir.read("xsummary.html");
  for (const char* fetching : {"<script", "src=", "href=", "@import", "url("}) {
    EXPECT_EQ(html.find(fetching), std::string::npos) << fetching;
  }
  const std::string picture = dir.str() + "/page.png";
  const test::Ran shot = test::runProgram(*browser + test::chromiumOptions(dir.str() + "/profile") +
                                          " --window-size=800,1000" + " --screenshot=" + picture +
                                          " file://" + dir.str() + "/xsummary.html 2>/dev/null");
  ASSERT_EQ(shot.status, 0);
  EXPECT_EQ(test::readBytes(picture).substr(1, 3), "PNG");
}

TEST(SummaryPageBrowserTest, PagePrintsOnA4) {
  const std::optional<std::string> browser = test::chromium();
  if (!browser) GTEST_SKIP() << "chromium is not installed";
  test::TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  const std::string pdf = dir.str() + "/page.pdf";
  const test::Ran printed = test::runProgram(
      *browser + test::chromiumOptions(dir.str() + "/profile") + " --no-pdf-header-footer" +
      " --print-to-pdf=" + pdf + " file://" + dir.str() + "/xsummary.html 2>/dev/null");
  ASSERT_EQ(printed.status, 0);
  const std::string bytes = test::readBytes(pdf);
  std::size_t pages = 0;
  for (std::size_t at = bytes.find("/MediaBox ["); at != std::string::npos;
       at = bytes.find("/MediaBox [", at + 1)) {
    ++pages;
    // 210 x 297 mm in points.
    EXPECT_EQ(bytes.substr(at, 21), "/MediaBox [0 0 594.95");
  }
  EXPECT_GE(pages, 1u);
}

// "このクラスを印刷" chosen (its radio button checked, as a click on it does): the printout is
// that class's page alone, on one A4 page.
TEST(SummaryPageBrowserTest, PrintingOneClassPrintsItsPageAlone) {
  const std::optional<std::string> browser = test::chromium();
  if (!browser) GTEST_SKIP() << "chromium is not installed";
  test::TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  std::string html = dir.read("xsummary.html");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{
                                     "id=\"print-class-b1\">", "id=\"print-class-b1\" checked>"},
                                 {"id=\"print-all\" checked>", "id=\"print-all\">"}}) {
    const std::size_t at = html.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    html.replace(at, from.size(), to);
  }
  dir.write("one.html", html);
  const std::string pdf = dir.str() + "/one.pdf";
  const test::Ran printed = test::runProgram(
      *browser + test::chromiumOptions(dir.str() + "/profile") + " --no-pdf-header-footer" +
      " --print-to-pdf=" + pdf + " file://" + dir.str() + "/one.html 2>/dev/null");
  ASSERT_EQ(printed.status, 0);
  const test::Ran text = test::runProgram("pdftotext " + pdf + " - 2>/dev/null");
  if (text.status != 0) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(text.out.find("1-2 b1.txt"), std::string::npos) << text.out;
  for (const char* elsewhere : {"1-1 a1.txt", "クラス別の平均", "回答ファイル 4"}) {
    EXPECT_EQ(text.out.find(elsewhere), std::string::npos) << elsewhere;
  }
  EXPECT_EQ(text.out.find('\f'), text.out.size() - 1);  // one page: one form feed, at its end
}

// A long table comes in blocks of rows that the browser lays out as they come into view
// (the page opens at once however many classes it has): every block of a table has its
// columns where the others have them, a faulty class opening a block too, and none holds
// more than its share of rows.
TEST(SummaryPageBrowserTest, BlocksOfALongTableLineUp) {
  const std::optional<std::string> browser = test::chromium();
  if (!browser) GTEST_SKIP() << "chromium is not installed";
  test::TempDir dir;
  for (int n = 1; n <= 60; ++n) {
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    // The 26th class, a faulty one, opens the second block of each table; the 30th has a
    // name wider than its column, which must wrap instead of widening the column.
    const char* line = n == 26 ? "1x-3" : "12-3";
    const std::string name = "1-" + std::to_string(n) + (n == 30 ? std::string(60, 'W') : "組");
    dir.write("a" + number + ".txt",
              test::cp932(test::crlf({"c=" + name, "t=調査", "n=山田", "x=55-5", line, "/end"})));
  }
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  // A script in a copy of the page (the page itself has none) says where each table's
  // columns stand: how many different sets of left edges the full rows of each kind of
  // table have, its blocks and the most rows one holds; and how wide a bar is.
  std::string html = dir.read("xsummary.html");
  const std::string script = R"(<script>
addEventListener('load', () => {
  const said = [];
  for (const kind of ['overview', 'files', 'bars']) {
    const tables = [...document.querySelectorAll('table.' + kind)];
    const widest = Math.max(...tables.flatMap((t) => [...t.rows].map((r) => r.cells.length)));
    const edges = new Set(tables.flatMap((t) => [...t.rows].filter((r) => r.cells.length === widest)
        .map((r) => [...r.cells].map((c) => Math.round(c.getBoundingClientRect().left)).join())));
    const most = Math.max(...tables.map((t) => t.querySelectorAll('tr:not(:has(th + th))').length));
    said.push(kind + ':' + edges.size + '/' + tables.length + '/' + most);
  }
  const bar = document.querySelector('table.bars td.bar').getBoundingClientRect().width;
  said.push('bar:' + Math.round(bar * 25.4 / 96) + 'mm');
  document.body.setAttribute('data-lineup', said.join(' '));
});
</script></body>)";
  html.replace(html.rfind("</body>"), 7, script);
  dir.write("lineup.html", html);
  const test::Ran dumped =
      test::runProgram(*browser + test::chromiumOptions(dir.str() + "/profile") +
                       " --dump-dom file://" + dir.str() + "/lineup.html 2>/dev/null");
  ASSERT_EQ(dumped.status, 0);
  // Overview: 60 classes, the grade, the whole: 62 rows in 3 blocks; files: 60 in 3; the
  // bars: 3 questions of 62 rows, 3 blocks each, their bars as wide as the page's style says.
  EXPECT_NE(dumped.out.find("data-lineup=\"overview:1/3/25 files:1/3/25 bars:1/9/25 bar:80mm\""),
            std::string::npos)
      << dumped.out.substr(dumped.out.find("<body"), 200);
}

}  // namespace
}  // namespace shukei
