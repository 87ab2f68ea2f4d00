/*
 * Runs the template command on a temporary folder and checks the outcome, the messages in order
 * and the files on disk. xclasses.txt gives records of four fields: file, class, title and
 * teacher; the pattern text box gives the x= line and the row of zeros. A name that exists or is
 * refused gets a message and the run goes on, while a missing or short list or a failed write ends
 * it. Templates made before such an end stay.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frame/Defaults.h"
#include "frame/FolderFrame.h"
#include "support/CommandRuns.h"
#include "support/TestFiles.h"
#include "templates/TemplateFile.h"
#include "templates/Templates.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;
using test::TempDir;

constexpr std::string_view kCreated = "を新規に作成しました。";
constexpr std::string_view kExists = "は，既に存在しています。⇒新規作成はしません。";
constexpr std::string_view kOutside = "は，作業フォルダの外を指すため作成しません。";

// The text comes from strerror on the same system as the run, so the wording for ENOENT or EISDIR
// need not be fixed here.
std::string uncheckable(std::string_view name, int errorNumber) {
  return std::string(name) + "は，確認できないため作成しません。（" + std::strerror(errorNumber) +
         "）";
}

using test::RunResult;

RunResult runIn(const TempDir& dir, std::string_view pattern = kDefaultPattern) {
  FolderFrame frame(dir.str());
  frame.setText(TextBox::Pattern, std::string(pattern));
  return test::runIn(frame, runTemplates, Command::Templates);
}

// Every file under the folder, sub-folders included, by its relative path.
std::set<std::string> filesIn(const TempDir& dir) {
  std::set<std::string> files;
  // The iterator does not enter linked folders, and a dangling link is no regular file, so neither
  // adds anything to the set.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(dir.path()).string());
  }
  return files;
}

std::string templateBytes(std::string_view cls, std::string_view title, std::string_view teacher,
                          std::string_view patternLine, std::string_view zeroLine) {
  return cp932(crlf({std::string("c=") + std::string(cls), std::string("t=") + std::string(title),
                     std::string("n=") + std::string(teacher), patternLine, zeroLine, "/end"}));
}

TEST(Templates, EachRecordIsCreatedOrReportedInOrder) {
  TempDir dir;
  // Names that leave the folder are unique, so that a file made there by mistake is seen.
  const std::string stray = dir.path().filename().string() + "-stray.txt";
  const std::string up = "../" + stray;
  // Both spellings lead to the same file above the folder, so one check at the end covers them.
  const std::string absolute = (dir.path().parent_path() / stray).string();
  dir.write("b1.txt", "keep\r\n");
  std::filesystem::create_directory(dir.path() / "sub");
  // The second a1.txt meets the file the first one made, so it is reported as existing. A
  // backslash separates folders as a slash does; a leading one or a drive letter leaves the
  // folder. A missing sub-folder is not created (ENOENT), and "sub" and the empty name stand for
  // folders (EISDIR).
  dir.write(
      "xclasses.txt",
      cp932(crlf({"a1.txt,1年1組,授業アンケート,山田先生", "b1.txt,1年2組,授業アンケート,佐藤先生",
                  "a1.txt,別,別,別", "sub\\a2.txt,2年1組,授業アンケート,鈴木先生", "e1.txt,,,",
                  up + ",x,x,x", absolute + ",x,x,x", "\\x.txt,x,x,x", "C:x.txt,x,x,x",
                  "nosub\\a3.txt,x,x,x", "sub,x,x,x", ",x,x,x"})));

  const RunResult run = runIn(dir);

  EXPECT_EQ(run.outcome, Outcome::Done);
  EXPECT_EQ(run.caption, kTemplatesCaption);
  const std::vector<std::string> expected = {
      "a1.txt" + std::string(kCreated),  "b1.txt" + std::string(kExists),
      "a1.txt" + std::string(kExists),   "sub\\a2.txt" + std::string(kCreated),
      "e1.txt" + std::string(kCreated),  up + std::string(kOutside),
      absolute + std::string(kOutside),  "\\x.txt" + std::string(kOutside),
      "C:x.txt" + std::string(kOutside), uncheckable("nosub\\a3.txt", ENOENT),
      uncheckable("sub", EISDIR),        uncheckable("", EISDIR),
  };
  EXPECT_EQ(run.messages, expected);
  EXPECT_EQ(filesIn(dir),
            (std::set<std::string>{"a1.txt", "b1.txt", "e1.txt", "sub/a2.txt", "xclasses.txt"}));
  const std::string patternLine = "x=555-555-555-555-5555";
  const std::string zeroLine = "000-000-000-000-0000";
  EXPECT_EQ(dir.read("a1.txt"),
            templateBytes("1年1組", "授業アンケート", "山田先生", patternLine, zeroLine));
  EXPECT_EQ(dir.read("b1.txt"), "keep\r\n");
  EXPECT_EQ(dir.read("sub/a2.txt"),
            templateBytes("2年1組", "授業アンケート", "鈴木先生", patternLine, zeroLine));
  EXPECT_EQ(dir.read("e1.txt"), templateBytes("", "", "", patternLine, zeroLine));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / stray));
}

TEST(Templates, PatternGivesLinesFourAndFive) {
  struct Case {
    const char* pattern;
    const char* zeroRow;
  };
  // Space, dot and hyphen stay; the other characters here become "0", the comma and the full-width
  // space included. So "3 4.5-x" gives "0 0.0-0", and the last pattern, 6 characters in 8 bytes of
  // code page 932, gives six zeros.
  const Case cases[] = {
      {"555-555-555-555-5555", "000-000-000-000-0000"},
      {"3 4.5-x", "0 0.0-0"},
      {"---", "---"},
      {"", ""},
      {"5５,a　5", "000000"},  // a full-width character is one character, so one "0"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    TempDir dir;
    dir.write("xclasses.txt", cp932("a.txt,3年2組,学校生活の調査,田中 花子\r\n"));
    EXPECT_EQ(runIn(dir, c.pattern).outcome, Outcome::Done);
    EXPECT_EQ(dir.read("a.txt"), templateBytes("3年2組", "学校生活の調査", "田中 花子",
                                               std::string("x=") + c.pattern, c.zeroRow));
  }
}

TEST(Templates, RecordsAreFourFieldsWhateverTheLines) {
  TempDir dir;
  // Three fields on the first line: its teacher is the first field of the next line.
  dir.write("xclasses.txt", cp932(crlf({"a.txt,1組,調査", "b.txt,2組,調査,田中", "c.txt"})));

  const RunResult run = runIn(dir, "5");

  EXPECT_EQ(run.outcome, Outcome::Done);
  // A line end separates fields as a comma does, so the 3 + 4 + 1 fields make two records: a.txt,
  // 1組, 調査, b.txt and 2組, 調査, 田中, c.txt. That is how 2組 becomes a file name.
  EXPECT_EQ(run.messages, (std::vector<std::string>{"a.txt" + std::string(kCreated),
                                                    "2組" + std::string(kCreated)}));
  EXPECT_EQ(dir.read("a.txt"), templateBytes("1組", "調査", "b.txt", "x=5", "0"));
  EXPECT_EQ(dir.read("2組"), templateBytes("調査", "田中", "c.txt", "x=5", "0"));
  EXPECT_FALSE(dir.exists("b.txt"));
}

TEST(Templates, ListEndingInsideARecordStopsTheRun) {
  // The first list has seven fields and the second five, as an empty line counts as one empty
  // field; neither is a multiple of four.
  const char* const cases[] = {
      "a.txt,1組,調査,田中\r\nb.txt,2組,調査\r\n",  // three fields on the last line
      "a.txt,1組,調査,田中\r\n\r\n",                // an empty line after the last record
  };
  for (const char* list : cases) {
    SCOPED_TRACE(list);
    TempDir dir;
    dir.write("xclasses.txt", cp932(list));

    const RunResult run = runIn(dir, "5");

    EXPECT_EQ(run.outcome, Outcome::Failed);
    EXPECT_EQ(run.caption, kTemplatesCaption);
    // The list is not checked beforehand: the complete record is carried out before the short one
    // is met.
    EXPECT_EQ(run.messages,
              (std::vector<std::string>{
                  "a.txt" + std::string(kCreated),
                  "★★★クラス一覧「xclasses.txt」の最後のレコードの項目が足りません。"}));
    EXPECT_EQ(dir.read("a.txt"), templateBytes("1組", "調査", "田中", "x=5", "0"));
    EXPECT_FALSE(dir.exists("b.txt"));
  }
}

// No bytes means no fields, unlike an empty line, so no record is left unfinished.
TEST(Templates, EmptyClassListMakesNothing) {
  TempDir dir;
  dir.write("xclasses.txt", "");
  const RunResult run = runIn(dir);
  EXPECT_EQ(run.outcome, Outcome::Done);
  EXPECT_EQ(run.messages, std::vector<std::string>{});
  EXPECT_EQ(filesIn(dir), std::set<std::string>{"xclasses.txt"});
}

TEST(Templates, MissingClassListIsAFailure) {
  TempDir dir;
  const RunResult run = runIn(dir);
  EXPECT_EQ(run.outcome, Outcome::Failed);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].rfind("★★★", 0), 0u) << run.messages[0];
  EXPECT_NE(run.messages[0].find("xclasses.txt"), std::string::npos) << run.messages[0];
  EXPECT_EQ(run.caption, kTemplatesCaption);
}

TEST(Templates, TemplateThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  // The second template is longer than the file size limit, which holds for root too; the
  // earlier template stays.
  dir.write("xclasses.txt",
            crlf({"a.txt,1,t,n", "b.txt," + std::string(200, '1') + ",t,n", "c.txt,1,t,n"}));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write fails with an error the run can report.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  // The list is longer than 64 bytes, so it has to be written before this. The hard limit stays as
  // it was, since a process without privileges could not raise it again.
  const rlimit reduced{64, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &reduced);
  const RunResult run = runIn(dir, "5");
  // Put back before the checks, as the limit holds for the whole process and would also hit a log
  // file. The signal comes second, so it cannot be fatal while the limit is low.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(run.outcome, Outcome::Failed);
  // The run ends at b.txt: c.txt gets no message, and the part of b.txt that fitted is not left
  // behind.
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[0], "a.txt" + std::string(kCreated));
  EXPECT_EQ(run.messages[1].rfind("★★★", 0), 0u) << run.messages[1];
  EXPECT_EQ(dir.read("a.txt"), templateBytes("1", "t", "n", "x=5", "0"));
  EXPECT_FALSE(dir.exists("b.txt"));
  EXPECT_FALSE(dir.exists("c.txt"));
}

// Links are followed where they lead: a template is made only in a folder that, resolved,
// is the working folder or lies below it. Nothing outside is created or touched.
TEST(Templates, NameThroughALinkOutOfTheFolderIsRefused) {
  TempDir outside;
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directory(dir.path() / "real");
  fs::create_directory_symlink(outside.path(), dir.path() / "sub");
  // A relative target resolves from the folder the link stands in, so "in" leads to real and "up"
  // to the parent of the working folder.
  fs::create_directory_symlink("real", dir.path() / "in");
  fs::create_directory_symlink("..", dir.path() / "up");
  fs::create_directory_symlink("/proc", dir.path() / "proc");
  fs::create_symlink(outside.path() / "target.txt", dir.path() / "leaf.txt");
  dir.write("xclasses.txt",
            crlf({"sub/a9.txt,1,t,n", "sub\\a8.txt,1,t,n", "in\\a7.txt,1,t,n", "up\\a6.txt,1,t,n",
                  "proc\\a.txt,1,t,n", "in\\..\\a5.txt,1,t,n", "leaf.txt,1,t,n"}));

  const RunResult run = runIn(dir, "5");

  EXPECT_EQ(run.outcome, Outcome::Done);
  // Messages keep the name as the list spells it, while the file for in\a7.txt lands in real. The
  // name in\..\a5.txt would resolve to the working folder again, yet it is refused as well.
  const std::vector<std::string> expected = {
      "sub/a9.txt" + std::string(kOutside),  "sub\\a8.txt" + std::string(kOutside),
      "in\\a7.txt" + std::string(kCreated),  "up\\a6.txt" + std::string(kOutside),
      "proc\\a.txt" + std::string(kOutside), "in\\..\\a5.txt" + std::string(kOutside),
      "leaf.txt" + std::string(kExists),  // a dangling link stands in the name's place
  };
  EXPECT_EQ(run.messages, expected);
  // leaf.txt points at a target.txt in here that does not exist; writing through the link would
  // have created it.
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"real/a7.txt", "xclasses.txt"}));
}

// A control character in a name is refused before anything is looked at: a NUL would cut
// the name short, an ESC would reach the terminal.
TEST(Templates, NameWithAControlCharacterIsRefused) {
  TempDir dir;
  // The length is given because the literal alone would end at the NUL and leave just "a".
  const std::string names[] = {std::string("a\0b.txt", 7), "a\x1b[31mred.txt", "a\tb.txt",
                               "a\x7f.txt", "a\x01.txt"};
  std::string list;
  for (const std::string& name : names) list += name + ",1,t,n\r\n";
  // A good record at the end shows that refused names do not stop the run.
  list += "ok.txt,1,t,n\r\n";
  dir.write("xclasses.txt", list);

  const RunResult run = runIn(dir, "5");

  EXPECT_EQ(run.outcome, Outcome::Done);
  std::vector<std::string> expected;
  for (const std::string& name : names)
    expected.push_back(name + "は，制御文字を含むため作成しません。");
  expected.push_back("ok.txt" + std::string(kCreated));
  EXPECT_EQ(run.messages, expected);
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"ok.txt", "xclasses.txt"}));
}

TEST(Templates, BusyButtonDoesNothing) {
  TempDir dir;
  dir.write("xclasses.txt", "a.txt,1,t,n\r\n");
  test::expectBusyRunDoesNothing(dir, runTemplates, Command::Templates, "a.txt");
}

// Checking and writing are two steps, and the file is made between them, so Missing is out of date
// by the time of the write. writeTemplate has to give false then; opening the file for overwriting
// would lose the answers.
TEST(WriteTemplate, FileThatAppearedMeanwhileIsLeftAlone) {
  TempDir dir;
  const Target target = checkTarget(dir.str(), "a.txt");
  ASSERT_EQ(target.state, TargetState::Missing);
  dir.write("a.txt", "answers\r\n");
  EXPECT_FALSE(writeTemplate(target, {"a.txt", "1", "t", "n"}, "5", "0"));
  EXPECT_EQ(dir.read("a.txt"), "answers\r\n");
}

}  // namespace
}  // namespace shukei
