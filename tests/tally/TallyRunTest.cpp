/*
 * Runs the tally over temporary folders and checks the outcome, the bytes of xdata.csv, the
 * message list, the selection and the button's caption. A test fills a TempDir, builds a
 * FolderFrame on it, then calls runTally; the files come first because the frame works from the
 * listing it took when it was built. Messages are compared as UTF-8 text, the report as code page
 * 932 bytes. The frame keeps its newest message in front, so oldestFirst turns the list round
 * where a whole run is compared.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/Defaults.h"
#include "frame/FolderFrame.h"
#include "support/CommandRuns.h"
#include "support/TestFiles.h"
#include "tally/Tally.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;
using test::namesIn;
using test::oldestFirst;
using test::TempDir;

constexpr std::string_view kGood = "集計しました。";
constexpr std::string_view kFaulty = "★★★ファイル内容に問題があり集計できませんでした。";

// Without a line end, find gives npos and the whole text comes back, so an empty report has an
// empty first line.
std::string firstLine(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

// A tally over a copy of a fixture folder, its report compared byte for byte.
struct GoldenCase {
  const char* folder;
  Outcome outcome;
  std::vector<std::string> messages;  // oldest first
  // One good file gives two messages and rests at 1, the last index. A faulty file does not move
  // the selection: second-fails still rests at 1 with five messages, and no-class at 0.
  std::size_t selected;               // where the selection rests after the run
};

TEST(TallyRun, WritesTheReportByteForByte) {
  const GoldenCase cases[] = {
      {"example", Outcome::Done, {"a1.txt,1-1,アンケート,担任,34-5", std::string(kGood)}, 1},
      {"no-class",
       Outcome::Faulty,
       {"a1.txt", "1行目に \"c=\" が 見つかりません", std::string(kFaulty)},
       0},
      {"second-fails",
       Outcome::Faulty,
       {"a1.txt,1-1,アンケート,担任,34-5", std::string(kGood), "b1.txt",
        "MAX の設定が正しくありません", std::string(kFaulty)},
       1},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.folder);
    TempDir dir;
    // The run writes xdata.csv into the folder it reads, so it works on a copy and the fixture
    // stays as it is.
    std::filesystem::copy(test::dataPath(std::string("tally/") + c.folder), dir.path());
    FolderFrame frame(dir.str());
    EXPECT_EQ(runTally(frame), c.outcome);
    EXPECT_EQ(dir.read("xdata.csv"),
              test::readBytes(test::dataPath(std::string("tally/") + c.folder + ".expected.csv")));
    EXPECT_EQ(oldestFirst(frame), c.messages);
    EXPECT_EQ(frame.selectedIndex(), c.selected);
    EXPECT_EQ(frame.caption(Command::Tally), kTallyCaption);
  }
}

// The UTF-16 form of code page 932 bytes, with the byte-order mark, as Notepad saves
// "Unicode" and "Unicode big endian".
std::string utf16Twin(const std::string& cp932Bytes, const char* encoding, std::string bom) {
  // With LE or BE in the name, iconv writes no byte-order mark, which is why bom is put in front
  // by hand.
  const iconv_t conversion = iconv_open(encoding, "CP932");
  EXPECT_NE(conversion, reinterpret_cast<iconv_t>(-1));
  // A byte of input gives at most one UTF-16 unit of two bytes: "c=1" fills 6 of 6, a two-byte
  // kanji 2 of its 4.
  std::string out(cp932Bytes.size() * 2, '\0');
  char* in = const_cast<char*>(cp932Bytes.data());
  std::size_t inLeft = cp932Bytes.size();
  char* target = out.data();
  std::size_t outLeft = out.size();
  EXPECT_NE(iconv(conversion, &in, &inLeft, &target, &outLeft), static_cast<std::size_t>(-1));
  iconv_close(conversion);
  // The last outLeft bytes were never written; without the cut, NUL bytes would follow the text.
  out.resize(out.size() - outLeft);
  return bom + out;
}

TEST(TallyRun, Utf16TwinsGiveTheSameReport) {
  const struct {
    const char* encoding;
    std::string bom;
  } twins[] = {{"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}};
  for (const char* folder : {"example", "second-fails"}) {
    for (const auto& twin : twins) {
      SCOPED_TRACE(std::string(folder) + " " + twin.encoding);
      TempDir dir;
      const auto fixture = test::dataPath(std::string("tally/") + folder);
      for (const auto& entry : std::filesystem::directory_iterator(fixture)) {
        const std::string name = entry.path().filename().string();
        dir.write(name, utf16Twin(test::readBytes(entry.path()), twin.encoding, twin.bom));
      }
      FolderFrame frame(dir.str());
      runTally(frame);
      EXPECT_EQ(dir.read("xdata.csv"),
                test::readBytes(test::dataPath(std::string("tally/") + folder + ".expected.csv")));
    }
  }
}

// Teachers' names whose code page 932 bytes must reach the report unchanged: half-width
// katakana that happen to be valid UTF-8, and the single bytes only Windows maps.
TEST(TallyRun, KeepsTheCodePage932BytesOfAName) {
  // C5 B6 DE B2 would also read as U+0176 U+07B2, so choosing UTF-8 because the bytes are valid
  // would change the name. B1 B2 B3 cannot be UTF-8, as no character starts with those bytes.
  const std::string names[] = {"\xC5\xB6\xDE\xB2", "\xB1\xB2\xB3", "A\x80\xA0\xFD\xFE\xFF"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("a1.txt", "c=1\r\nt=t\r\nn=" + name + "\r\nx=5\r\n1\r\n/end\r\n");
    FolderFrame frame(dir.str());
    EXPECT_EQ(runTally(frame), Outcome::Done);
    EXPECT_NE(dir.read("xdata.csv").find(",1,t," + name + ","), std::string::npos);
  }
}

// One answer file a1.txt: what the message list shows, and the report's first line.
struct FileCase {
  const char* name;
  std::string content;
  std::vector<std::string> messages;  // oldest first
  std::string reportStart;            // the report header, or the error row
};

TEST(TallyRun, ShowsEachFileInTheMessageList) {
  const std::string errorTail = ", ファイル内容に問題があり集計できませんでした";
  const FileCase cases[] = {
      {"good file",
       crlf({"c=1-1", "t=T", "n=N", "x=55-5", "12-3", "/end"}),
       {"a1.txt,1-1,T,N,55-5", std::string(kGood)},
       "fileID,line, 桁数,MAX,file,class,title,teacher,avg1,avg2,avg3,n1,n2,n3,s1,s2,s3, //end"},
      {"fails at line 2",
       crlf({"C=1-1", "x=T", "n=N", "x=55-5", "/end"}),
       {"a1.txt", "2行目に \"t=\" が 見つかりません", std::string(kFaulty)},
       " 1 , a-AVG & N & s,,「5555555555555555」,a1.txt,1-1,ttttt,氏名 未定" + errorTail},
      {"bad pattern",
       crlf({"c=1-1", "t=T", "n=N", "x=555-5x5", "/end"}),
       {"a1.txt", "MAX の設定が正しくありません", std::string(kFaulty)},
       " 1 , a-AVG & N & s,,「555-5x5」,a1.txt,1-1,T,N" + errorTail},
      {"comma splits an answer line",
       crlf({"c=1-1", "t=T", "n=N", "x=55-5", "12,3", "/end"}),
       {"a1.txt,1-1,T,N,55-5", "文字数が不足です。  j=5", std::string(kFaulty)},
       " 1 , a-AVG & N & s,3,「55-5」,a1.txt,1-1,T,N" + errorTail},
      {"too long after a good line",
       crlf({"c=1", "t=T", "n=N", "x=55-5", "123", "1234", "/end"}),
       {"a1.txt,1,T,N,55-5", "文字数が多すぎます。  j=6", std::string(kFaulty)},
       " 1 , a-AVG & N & s,3,「55-5」,a1.txt,1,T,N" + errorTail},
      {"empty file",
       "",
       {"a1.txt", "\"/end\" が 見つかりません", std::string(kFaulty)},
       " 1 , a-AVG & N & s,,「5555555555555555」,a1.txt,eeeee,ttttt,氏名 未定" + errorTail},
      {"no end marker",
       crlf({"c=1", "t=T", "n=N", "x=5", "1"}),
       {"a1.txt,1,T,N,5", "\"/end\" が 見つかりません", std::string(kFaulty)},
       " 1 , a-AVG & N & s,1,「5」,a1.txt,1,T,N" + errorTail},
      {"end marker among the headers",
       crlf({"c=1", "t=T", "/end"}),
       {"a1.txt", "データがありません", std::string(kFaulty)},
       " 1 , a-AVG & N & s,,「5555555555555555」,a1.txt,1,T,氏名 未定" + errorTail},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("a1.txt", cp932(c.content));
    FolderFrame frame(dir.str());
    runTally(frame);
    EXPECT_EQ(oldestFirst(frame), c.messages);
    EXPECT_EQ(firstLine(dir.read("xdata.csv")), cp932(c.reportStart));
  }
}

// Skipped entries still use up a number: A1.TXT is 1, a2.doc takes 2, so b1.txt is 3. The ending
// matches in either case and names are shown in lower case; xclasses.txt is passed over although
// it ends in .txt.
TEST(TallyRun, NumbersEveryEntryAndSkipsOthersSilently) {
  TempDir dir;
  const std::string file = cp932(crlf({"c=1", "t=T", "n=N", "x=5", "3", "/end"}));
  dir.write("A1.TXT", file);
  dir.write("a2.doc", "anything");
  dir.write("b1.txt", file);
  dir.write("xclasses.txt", "anything");
  FolderFrame frame(dir.str());
  EXPECT_EQ(runTally(frame), Outcome::Done);

  const std::string report = dir.read("xdata.csv");
  EXPECT_EQ(firstLine(report),
            cp932("fileID,line, 桁数,MAX,file,class,title,teacher,avg1,n1,s1, //end"));
  EXPECT_NE(report.find(cp932("\r\n 1 , a-AVG & N & s,1,「5」,a1.txt,")), std::string::npos);
  EXPECT_NE(report.find("\r\n1, e-"), std::string::npos);
  EXPECT_NE(report.find(cp932("\r\n 3 , a-AVG & N & s,1,「5」,b1.txt,")), std::string::npos);
  EXPECT_NE(report.find("\r\n3, e-"), std::string::npos);
  // One answer gives a count of 1; figures carried over from the first file would make it 2.
  EXPECT_NE(report.find(cp932(" 3 , c-N, , , , , ,回答数(除0),1,0,")), std::string::npos)
      << "each file's statistics start from zero";
  EXPECT_EQ(report.find("fileID", 1), std::string::npos) << "one report header per run";
  EXPECT_EQ(oldestFirst(frame), (std::vector<std::string>{"a1.txt,1,T,N,5", std::string(kGood),
                                                          "b1.txt,1,T,N,5", std::string(kGood)}));
  EXPECT_EQ(frame.selectedIndex(), 3u);
}

// The header's columns follow the pattern of an answer file, so without such a file there is not
// even a header, and the run still counts as done.
TEST(TallyRun, FolderWithoutAnswerFilesGivesAnEmptyReport) {
  TempDir dir;
  dir.write("notes.doc", "anything");
  FolderFrame frame(dir.str());
  EXPECT_EQ(runTally(frame), Outcome::Done);
  EXPECT_EQ(dir.read("xdata.csv"), "");
  EXPECT_TRUE(frame.messages().empty());
}

TEST(TallyRun, DoesNothingWhileRunning) {
  TempDir dir;
  test::expectBusyRunDoesNothing(dir, runTally, Command::Tally, "xdata.csv");
}

// A report name that would empty an answer file, or that leaves the working folder.
TEST(TallyRun, RefusesAReportNameThatIsNoReport) {
  // The first two are refused for their ending, in either case and whether or not the file exists.
  // The empty name and the dots stand for folders, and the last two carry a path.
  const char* names[] = {"a1.txt", "B.TXT", "", ".", "..", "../xdata.csv", "sub/xdata.csv"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string answers = cp932(crlf({"c=1", "t=T", "n=N", "x=5", "/end"}));
    dir.write("a1.txt", answers);
    // With this folder in place sub/xdata.csv could be written, so the refusal cannot come from a
    // missing folder.
    std::filesystem::create_directory(dir.path() / "sub");
    FolderFrame frame(dir.str());
    frame.setText(TextBox::Report, name);
    EXPECT_EQ(runTally(frame), Outcome::Failed);
    // A single message shows that the name is refused before a1.txt gets a message of its own.
    ASSERT_EQ(frame.messages().size(), 1u);
    const std::string& message = frame.messages().front();
    EXPECT_EQ(message.rfind("★★★", 0), 0u) << message;
    EXPECT_NE(message.find(std::string("「") + name + "」"), std::string::npos) << message;
    EXPECT_EQ(dir.read("a1.txt"), answers);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a1.txt", "sub"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "sub"));
    EXPECT_EQ(frame.caption(Command::Tally), kTallyCaption);
  }
}

TEST(TallyRun, ReplacesTheReportOnlyWhenTheRunEnds) {
  TempDir dir;
  dir.write("a1.txt", cp932(crlf({"c=1", "t=T", "n=N", "x=5", "/end"})));
  dir.write("xdata.csv", "previous report");
  FolderFrame frame(dir.str());
  EXPECT_EQ(runTally(frame), Outcome::Done);
  EXPECT_EQ(firstLine(dir.read("xdata.csv")),
            cp932("fileID,line, 桁数,MAX,file,class,title,teacher,avg1,n1,s1, //end"));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a1.txt", "xdata.csv"}));
}

// An answer file that the listing shows but that cannot be read any more.
TEST(TallyRun, StopsOnAnAnswerFileThatCannotBeRead) {
  struct Case {
    const char* name;
    void (*spoil)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"deleted", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
      {"a folder now",
       [](const std::filesystem::path& file) {
         // Linux lets a folder be opened for reading and fails at the read itself, a different
         // path from a name that cannot be opened.
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string answers = cp932(crlf({"c=1", "t=T", "n=N", "x=5", "/end"}));
    dir.write("a1.txt", answers);
    const auto b1 = dir.write("b1.txt", answers);
    dir.write("xdata.csv", "previous report");
    // The frame must list b1.txt while it is still there; deleted earlier, it would not be listed
    // and the run would finish.
    FolderFrame frame(dir.str());
    c.spoil(b1);
    EXPECT_EQ(runTally(frame), Outcome::Failed);
    const std::string& top = frame.messages().front();
    EXPECT_EQ(top.rfind("★★★", 0), 0u) << top;
    EXPECT_NE(top.find("b1.txt"), std::string::npos) << top;
    EXPECT_EQ(frame.messages().at(1), "b1.txt");
    // a1.txt was tallied without trouble, yet the old report stays: xdata.csv is not touched until
    // the run reaches its end.
    EXPECT_EQ(dir.read("xdata.csv"), "previous report");
    const std::vector<std::string> names = namesIn(dir.path());
    // A temporary report has a name that starts with a dot, and none of the test's own files does.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }),
        0)
        << "a temporary file was left behind";
    EXPECT_EQ(frame.caption(Command::Tally), kTallyCaption);
  }
}

TEST(TallyRun, FailsWhenTheReportCannotBePutInPlace) {
  TempDir dir;
  dir.write("a1.txt", cp932(crlf({"c=1", "t=T", "n=N", "x=5", "/end"})));
  // This makes xdata.csv a folder. A file cannot be renamed over a folder, and the entry inside
  // keeps it from being removed as an empty one.
  dir.write("xdata.csv/keep", "kept");
  FolderFrame frame(dir.str());
  EXPECT_EQ(runTally(frame), Outcome::Failed);
  EXPECT_EQ(frame.messages().front().rfind("★★★", 0), 0u) << frame.messages().front();
  EXPECT_EQ(dir.read("xdata.csv/keep"), "kept");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a1.txt", "xdata.csv"}));
  EXPECT_EQ(frame.caption(Command::Tally), kTallyCaption);
}

}  // namespace
}  // namespace shukei
