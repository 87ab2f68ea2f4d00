/*
 * Runs the export command on temporary folders of answer files and compares the outcome, the
 * messages and the contents of xdata.txt with what is expected. The tests write their files first
 * and build the FolderFrame afterwards, because its listing decides which names the run tries to
 * open. An answer line becomes one or more records, each made of the file name, the answer's
 * characters and a closing 999. A fault adds its message after that file's name and leaves the
 * other files' records in the export.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/Export.h"
#include "frame/Defaults.h"
#include "frame/FolderFrame.h"
#include "support/CommandRuns.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;
using test::TempDir;

// The three digits of x= do not limit the answers here: the export takes lines of one and of five
// answers under this same header.
constexpr std::string_view kHeader = "c=1組\r\nt=調査\r\nn=田中\r\nx=555\r\n";

std::string answerFile(std::initializer_list<std::string_view> answerLines, bool endMarker = true) {
  std::string text(kHeader);
  text += crlf(answerLines);
  if (endMarker) text += "/end\r\n";
  return cp932(text);
}

using test::RunResult;

RunResult runIn(FolderFrame& frame) { return test::runIn(frame, runExport, Command::Export); }

// The frame is gone on return, so a test that checks its selection or removes a file after the
// listing builds its own.
RunResult runIn(const TempDir& dir) {
  FolderFrame frame(dir.str());
  return runIn(frame);
}

TEST(Export, EveryAnswerLineBecomesARecord) {
  TempDir dir;
  // Separators drop out and the name is reported in lower case: this gives a1.txt,1,2,3,4,5,999.
  dir.write("A1.TXT", answerFile({"12-3.4 5"}));
  // A template as the templates command writes it.
  dir.write("b1.txt", cp932(crlf({"c=1組", "t=調査", "n=田中", "x=555-555-555-555-5555",
                                  "000-000-000-000-0000", "/end"})));
  // The comma splits its line into two records, 1,2 and 3,4. A line of separators only and an
  // empty line still give a record each, with nothing but the 999, and あ stays one character
  // although CP932 stores it in two bytes.
  dir.write("c1.txt", answerFile({"12,34", "- .", "", "1あ2", "9z"}));
  dir.write("f1.txt", answerFile({"1"}));        // no answer file: its name
  dir.write("xclasses.txt", answerFile({"1"}));  // the system's own files start with x
  FolderFrame frame(dir.str());

  const RunResult run = runIn(frame);

  EXPECT_EQ(run.outcome, Outcome::Done);
  EXPECT_EQ(run.messages, (std::vector<std::string>{"a1.txt", "b1.txt", "c1.txt"}));
  EXPECT_EQ(run.caption, kExportCaption);
  EXPECT_EQ(frame.selectedIndex(), frame.entryCount() - 1);
  EXPECT_EQ(dir.read("xdata.txt"),
            cp932(crlf({"a1.txt,1,2,3,4,5,999", "b1.txt,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,999",
                        "c1.txt,1,2,999", "c1.txt,3,4,999", "c1.txt,999", "c1.txt,999",
                        "c1.txt,1,あ,2,999", "c1.txt,9,z,999"})));
}

TEST(Export, FaultyFileIsReportedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> records;  // of this file
    const char* message;               // after its name; nullptr for none
  };
  // The comma in t=A,B makes B the third item, so n= is missed there although the text's third
  // line has it. An /end in third place means no data rather than a missing n=. Upper-case
  // prefixes pass, and a bare / ends the answers, so "rest" is not exported.
  const Case cases[] = {
      {"empty file", "", {}, "\"/end\" が 見つかりません"},
      {"no end marker",
       answerFile({"12", "3"}, false),
       {"b.txt,1,2,999", "b.txt,3,999"},
       "\"/end\" が 見つかりません"},
      {"end marker in the header", cp932("c=1組\r\nt=調査\r\n/end\r\n"), {}, "データがありません"},
      {"line 1 without c=",
       cp932("1組\r\nt=調査\r\nn=田中\r\nx=5\r\n1\r\n/end\r\n"),
       {},
       "1行目に \"c=\" が 見つかりません"},
      {"line 2 with x=",
       "c=1\r\nx=2\r\nn=3\r\nx=5\r\n1\r\n/end\r\n",
       {},
       "2行目に \"t=\" が 見つかりません"},
      {"a comma in the title",
       "c=1\r\nt=A,B\r\nn=3\r\nx=5\r\n1\r\n/end\r\n",
       {},
       "3行目に \"n=\" が 見つかりません"},
      {"line 4 without x=",
       "c=1\r\nt=2\r\nn=3\r\ny=5\r\n1\r\n/end\r\n",
       {},
       "4行目に \"x=\" が 見つかりません"},
      {"upper-case prefixes",
       "C=1\r\nT=2\r\nN=3\r\nX=5\r\n1\r\n/\r\nrest\r\n",
       {"b.txt,1,999"},
       nullptr},
      {"header lines only", answerFile({}), {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("a.txt", answerFile({"1"}));
    dir.write("b.txt", c.content);
    dir.write("c.txt", answerFile({"2"}));

    const RunResult run = runIn(dir);

    std::vector<std::string> messages = {"a.txt", "b.txt"};
    if (c.message) messages.emplace_back(c.message);
    messages.emplace_back("c.txt");
    EXPECT_EQ(run.messages, messages);
    // One faulty file decides the outcome of the whole run, even though c.txt after it is
    // exported.
    EXPECT_EQ(run.outcome, c.message ? Outcome::Faulty : Outcome::Done);
    std::string records = "a.txt,1,999\r\n";
    // Records made before the fault was met stay: without the end marker, b.txt,1,2,999 and
    // b.txt,3,999 are both in the export.
    for (const std::string& record : c.records) records += record + "\r\n";
    records += "c.txt,2,999\r\n";
    EXPECT_EQ(dir.read("xdata.txt"), records);
  }
}

TEST(Export, UnreadableFileIsReportedAndTheRunGoesOn) {
  TempDir dir;
  dir.write("a.txt", answerFile({"1"}));
  dir.write("b.txt", answerFile({"2"}));
  dir.write("c.txt", answerFile({"3"}));
  FolderFrame frame(dir.str());
  std::filesystem::remove(dir.path() / "b.txt");  // listed, but gone when it is opened

  const RunResult run = runIn(frame);

  EXPECT_EQ(run.outcome, Outcome::Failed);  // a failure of the file system, not a broken rule
  ASSERT_EQ(run.messages.size(), 4u);
  EXPECT_EQ(run.messages[1], "b.txt");
  // With position 0, rfind can match only at the start, so this tests for a prefix.
  EXPECT_EQ(run.messages[2].rfind("★★★", 0), 0u) << run.messages[2];
  EXPECT_NE(run.messages[2].find("b.txt"), std::string::npos) << run.messages[2];
  EXPECT_EQ(run.messages[3], "c.txt");
  EXPECT_EQ(dir.read("xdata.txt"), "a.txt,1,999\r\nc.txt,3,999\r\n");
}

TEST(Export, FolderWithoutAnswerFilesGivesAnEmptyExport) {
  TempDir dir;
  // Must be replaced by an empty export; left alone, it would pass for the current answers.
  dir.write("xdata.txt", "a.txt,1,999\r\n");  // from an earlier run
  dir.write("xdata.csv", "report\r\n");
  const RunResult run = runIn(dir);
  EXPECT_EQ(run.outcome, Outcome::Done);
  EXPECT_EQ(run.messages, std::vector<std::string>{});
  EXPECT_EQ(dir.read("xdata.txt"), "");
}

TEST(Export, ExportThatCannotBeReplacedIsAFailure) {
  TempDir dir;
  dir.write("a.txt", answerFile({"1"}));
  // A folder of that name cannot be replaced by a file.
  dir.write("xdata.txt/keep", "kept");

  const RunResult run = runIn(dir);

  EXPECT_EQ(run.outcome, Outcome::Failed);
  ASSERT_FALSE(run.messages.empty());
  EXPECT_EQ(run.messages.back().rfind("★★★", 0), 0u) << run.messages.back();
  EXPECT_EQ(run.caption, kExportCaption);
  EXPECT_EQ(dir.read("xdata.txt/keep"), "kept");
  EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"a.txt", "xdata.txt"}))
      << "no temporary file may be left behind";
}

TEST(Export, BusyButtonDoesNothing) {
  TempDir dir;
  dir.write("a.txt", answerFile({"1"}));
  test::expectBusyRunDoesNothing(dir, runExport, Command::Export, "xdata.txt");
}

}  // namespace
}  // namespace shukei
