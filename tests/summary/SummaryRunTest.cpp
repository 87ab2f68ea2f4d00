// The summary as a command: its outcome and messages, the three files, the busy caption, the
// question file in either code page, every text escaped in the page, and a failed write that
// keeps every previous file and leaves no temporary file.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "SummaryFixture.h"
#include "frame/Defaults.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/CommandRuns.h"
#include "text/Encoding.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::cp932;
using test::crlf;
using test::oldestFirst;
using test::TempDir;

constexpr const char* kCreated = "xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。";

TEST(SummaryRunTest, FaultyFileIsReportedAndTheRestSummarised) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  std::string opened;
  SummaryOptions options;
  options.openPage = [&opened](const std::string& path) {
    opened = path;
    return true;
  };
  EXPECT_EQ(runSummary(frame, options), Outcome::Faulty);
  EXPECT_EQ(oldestFirst(frame),
            (std::vector<std::string>{"c1.txt: 文字数が不足です。  j=5（5行目、問3）",
                                      "d1.txt（2,1）の MAX「222」はほかのクラスの MAX と違うため、"
                                      "ほかのクラスの全体に含まれていません。"
                                      "MAX の入力の誤りかもしれません。",
                                      kCreated}));
  EXPECT_EQ(opened, dir.str() + "/xsummary.html");
  for (const char* name : {"xsummary.xlsx", "xsummary.csv", "xsummary.html"}) {
    EXPECT_TRUE(dir.exists(name)) << name;
  }
  EXPECT_EQ(frame.caption(Command::Summary), kSummaryCaption);
}

TEST(SummaryRunTest, AllGoodIsDoneAndAPageNothingOpensIsPointedAt) {
  TempDir dir;
  dir.write("a1.txt", cp932(crlf({"c=1", "t=t", "n=n", "x=5", "3", "/end"})));
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.openPage = [](const std::string&) { return false; };
  EXPECT_EQ(runSummary(frame, options), Outcome::Done);
  EXPECT_EQ(oldestFirst(frame),
            (std::vector<std::string>{
                kCreated, "xsummary.html を開けるアプリケーションがありません。ファイルの場所: " +
                              dir.str() + "/xsummary.html"}));
}

// A MAX pattern of no positions ("x=") makes a good file of blank lines: its class still gets
// its sheet and its section, with no question in them, instead of a crash.
TEST(SummaryRunTest, PatternOfNoPositionsIsSummarised) {
  TempDir dir;
  dir.write("a1.txt", cp932(crlf({"c=1", "t=t", "n=n", "x=", "", "/end"})));
  FolderFrame frame(dir.str());
  EXPECT_EQ(runSummary(frame), Outcome::Done);
  EXPECT_EQ(oldestFirst(frame), (std::vector<std::string>{kCreated}));
}

// A title that the page header would take for picture codes ("&G", "&[Picture]") is
// written as a text; the library once freed such a header twice.
TEST(SummaryRunTest, TitleWithHeaderCodesIsSummarised) {
  TempDir dir;
  dir.write("a1.txt", cp932(crlf({"c=1", "t=a&[Picture]&G&&b", "n=n", "x=5", "3", "/end"})));
  FolderFrame frame(dir.str());
  EXPECT_EQ(runSummary(frame), Outcome::Done);
  EXPECT_EQ(oldestFirst(frame), (std::vector<std::string>{kCreated}));
}

// Without one good answer file the summary says so, on the page and in the list, and the
// files no command reads are named with the reason.
TEST(SummaryRunTest, NoGoodFileIsNoSuccess) {
  TempDir dir;
  dir.write("1年1組.txt", cp932(crlf({"c=1年1組", "t=t", "n=n", "x=5", "3", "/end"})));
  dir.write("1年2組.txt", cp932(crlf({"c=1年2組", "t=t", "n=n", "x=5", "3", "/end"})));
  FolderFrame frame(dir.str());
  EXPECT_EQ(runSummary(frame), Outcome::Failed);
  const std::vector<std::string> messages = oldestFirst(frame);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find(".txt ファイルが 2 個あり、集計していません（対象外）"),
            std::string::npos);
  EXPECT_EQ(messages[1].rfind("集計できる回答ファイルがありません。", 0), 0u);
  const std::string page = dir.read("xsummary.html");
  EXPECT_NE(page.find("集計できる回答ファイルがありません。"), std::string::npos);
  EXPECT_NE(page.find("<tr class=ignored><td>1年2組.txt<td>"), std::string::npos);
  EXPECT_NE(page.find("対象外（ファイル名の先頭が a, b, c, d, e, m, s のどれでもない"),
            std::string::npos);
  EXPECT_EQ(dir.read("xsummary.csv").find("\r\nfile,"), std::string::npos);  // no rows
}

// A folder of more classes than a school has (every school's files at once) gets no class
// pages or sheets, and is told so; a school's does.
TEST(SummaryRunTest, ClassPagesOnlyForASchoolsClasses) {
  for (const std::size_t classes : {std::size_t{100}, std::size_t{101}}) {
    SCOPED_TRACE(classes);
    TempDir dir;
    for (std::size_t c = 0; c < classes; ++c) {
      dir.write("a" + std::to_string(c) + ".txt",
                cp932(crlf({"c=" + std::to_string(c), "t=t", "n=n", "x=5", "3", "/end"})));
    }
    FolderFrame frame(dir.str());
    EXPECT_EQ(runSummary(frame), Outcome::Done);
    const std::string page = dir.read("xsummary.html");
    const bool told =
        oldestFirst(frame).front().find("を超えるため、クラスごとのシートとページは作りません") !=
        std::string::npos;
    EXPECT_EQ(told, classes > 100);
    EXPECT_EQ(page.find("<section class=\"class\"") == std::string::npos, classes > 100);
  }
}

TEST(SummaryRunTest, RunningCaptionDoesNothing) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  test::expectBusyRunDoesNothing(
      dir, [](CommandFrame& frame) { return runSummary(frame); }, Command::Summary, "xsummary.csv");
}

TEST(SummaryRunTest, FailedWriteKeepsEveryPreviousFile) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  dir.write("xsummary.xlsx", "previous workbook");
  dir.write("xsummary.csv", "previous table");
  fs::create_directory(dir.path() / "xsummary.html");  // the page cannot take its place
  FolderFrame frame(dir.str());
  EXPECT_EQ(runSummary(frame), Outcome::Failed);
  ASSERT_FALSE(frame.messages().empty());
  EXPECT_EQ(frame.messages().front().rfind("★★★ファイル「" + dir.str() + "/xsummary.html」", 0), 0u)
      << frame.messages().front();
  EXPECT_EQ(dir.read("xsummary.xlsx"), "previous workbook");
  EXPECT_EQ(dir.read("xsummary.csv"), "previous table");
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
  EXPECT_EQ(frame.caption(Command::Summary), kSummaryCaption);
}

TEST(SummaryRunTest, QuestionTextsInEitherCodePageAndEveryTextEscaped) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"code page 932", cp932("好きな教科は？\r\n<毎日>楽しい & \"安心\" 'はい'\r\n")},
               {"UTF-8 with BOM", "\xEF\xBB\xBF好きな教科は？\n<毎日>楽しい & \"安心\" 'はい'\n"}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    TempDir dir;
    dir.write("a1.txt",
              cp932(crlf({"c=<script>1</script>", "t=A&B", "n=n", "x=55-5", "123", "/end"})));
    dir.write("xquestions.txt", file.bytes);
    FolderFrame frame(dir.str());
    ASSERT_EQ(runSummary(frame), Outcome::Done);
    const std::string page = dir.read("xsummary.html");
    EXPECT_NE(page.find("問1　好きな教科は？"), std::string::npos);
    EXPECT_NE(page.find("問2　&lt;毎日&gt;楽しい &amp; &quot;安心&quot; &#39;はい&#39;"),
              std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;1&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("A&amp;B"), std::string::npos);
    EXPECT_NE(page.find("id=\"g1-q3\"><h3>問3</h3>"), std::string::npos);  // no text for it
  }
}

TEST(SummaryRunTest, NameInCodePage932IsReadableUtf8InEveryFile) {
  TempDir dir;
  const std::string name = "a\x83N\x83\x89\x83X.txt";  // "aクラス.txt" copied from Windows
  dir.write(name, cp932(crlf({"c=1-1", "t=t", "n=n", "x=5", "3", "/end"})));
  dir.write("b1.txt", cp932(crlf({"c=1-2", "t=t", "n=n", "x=5", "6", "/end"})));
  FolderFrame frame(dir.str());
  ASSERT_EQ(runSummary(frame), Outcome::Faulty);
  for (const char* output : {"xsummary.csv", "xsummary.html"}) {
    const std::string text = dir.read(output);
    EXPECT_TRUE(isValidUtf8(text)) << output;
    EXPECT_NE(text.find("aクラス.txt"), std::string::npos) << output;
  }
  EXPECT_EQ(oldestFirst(frame).front(),
            "b1.txt: 予期せぬ文字が使われています（5行目、問1、文字「6」）");
}

TEST(SummaryRunTest, QuestionFileNamedButMissingOrOutsideIsAFailure) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  for (const char* name : {"questions.txt", "../questions.txt", ""}) {
    SCOPED_TRACE(name);
    FolderFrame frame(dir.str());
    SummaryOptions options;
    options.questions = name;
    options.questionsNamed = true;
    EXPECT_EQ(runSummary(frame, options), Outcome::Failed);
    ASSERT_EQ(frame.messages().size(), 1u);
    EXPECT_EQ(frame.messages().front().rfind("★★★", 0), 0u);
    EXPECT_FALSE(dir.exists("xsummary.csv"));
  }
}

// Every .txt file not read is named with its reason, a class's name typed as a file name
// with the names that are read; the tool's own files (the class list, the question file given
// or found, the export) are none of them.
TEST(SummaryRunTest, SkippedFilesNamedWithAHint) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  dir.write("1年2組.txt", "c=1年2組\r\n");
  dir.write("xnotes.txt", "");
  dir.write("questions.txt", "朝ごはんを食べますか\r\n");
  dir.write("xquestions.txt", "");
  dir.write("xclasses.txt", "1-1\r\n");
  dir.write("xdata.txt", "");
  FolderFrame frame(dir.str());
  SummaryOptions options;
  options.questions = "questions.txt";
  options.questionsNamed = true;
  EXPECT_EQ(runSummary(frame, options), Outcome::Faulty);
  const std::vector<std::string> messages = oldestFirst(frame);
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
    return m.find("2 個あり、集計していません（対象外）: 1年2組.txt、xnotes.txt。") !=
           std::string::npos;
  }));
  const std::string page = dir.read("xsummary.html");
  EXPECT_NE(page.find("<td>1年2組.txt<td>"), std::string::npos);
  EXPECT_NE(page.find("（例: 1年2組 なら a12.txt）"), std::string::npos);
  EXPECT_NE(page.find("<td>xnotes.txt<td>"), std::string::npos);
  EXPECT_NE(page.find("ファイル名が x で始まるため"), std::string::npos);
  for (const char* own : {"questions.txt", "xquestions.txt", "xclasses.txt", "xdata.txt"}) {
    EXPECT_EQ(page.find(std::string("<td>") + own + "<td>"), std::string::npos) << own;
  }
}

// The school and survey atop every output with the day it was made (the folder's name unless
// given), and a framed box for the teacher's remark on every class's page.
TEST(SummaryRunTest, TitleDateAndRemarksBox) {
  TempDir dir;
  test::writeSmallSurvey(dir);
  const std::string folder = fs::path(dir.str()).filename().string();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string year = std::to_string(local.tm_year + 1900) + "年";
  for (const std::string& title : {std::string(), std::string("第一中学校 生活アンケート")}) {
    FolderFrame frame(dir.str());
    SummaryOptions options;
    options.title = title;
    runSummary(frame, options);
    const std::string page = dir.read("xsummary.html");
    const std::string shown = title.empty() ? folder : title;
    EXPECT_NE(page.find("<h1>" + shown + "</h1>"), std::string::npos) << shown;
    EXPECT_NE(page.find("集計のまとめ　作成日 " + year), std::string::npos);
    const std::string box = "<div class=\"remarks\"><b>所見</b></div>";
    std::size_t boxes = 0;
    for (std::size_t at = page.find(box); at != std::string::npos; at = page.find(box, at + 1)) {
      ++boxes;
    }
    EXPECT_EQ(boxes, 3u);  // the three good classes; the faulty one has its fault instead
  }
}

}  // namespace
}  // namespace shukei
