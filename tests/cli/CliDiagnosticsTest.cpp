// The diagnostics on standard error: one "PATH:LINE:COLUMN: message" line per faulty answer
// file, beside a message list on standard output that stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;
using test::runShukei;
using test::TempDir;

// Valid header lines, so that a case can spoil one line and leave those before it good.
constexpr const char* kClass = "c=1年1組";
constexpr const char* kTitle = "t=調査";
constexpr const char* kTeacher = "n=山田";

// The lines of an answer file from its pattern line on, after the three header lines.
std::string fileFrom(std::initializer_list<std::string_view> lines) {
  std::string bytes = crlf({kClass, kTitle, kTeacher});
  return bytes + crlf(lines);
}

// Each case makes a folder with one faulty file and compares the whole of standard error, so a
// second diagnostic or a stray line fails it as well.
TEST(CliDiagnostics, NameTheFileLineColumnAndWhatIsWrongForEveryRule) {
  struct Case {
    const char* name;
    std::string bytes;  // UTF-8; stored in code page 932
    // Both numbers start at 1, and columns count characters, with prefix, separators, blanks and
    // quotes included. In "x=55-51" the faulty "1" is column 7 but question 4, as the hyphen takes
    // a column and no question. In "12３4" the full-width digit is column 3, though it is more than
    // one byte. When something is absent, the column is the one just after what is there: "12"
    // under three questions gives 3.
    const char* where;  // "LINE:COLUMN"
    const char* message;
    // True for a missing end marker, missing data and wrong prefixes. The rules for maxima and
    // answers leave it false, and export is then not run on the case.
    bool wholeFile = false;  // a rule of the file as a whole, which the export checks too
  } cases[] = {
      {"no end marker", fileFrom({"x=55", "12"}), "6:1",
       "\"/end\" が 見つかりません（\"/\" で始まる終わりの行がないまま、ファイルが終わっています）",
       true},
      {"no end marker in an empty file", "", "1:1",
       "\"/end\" が 見つかりません（\"/\" で始まる終わりの行がないまま、ファイルが終わっています）",
       true},
      {"no data", crlf({kClass, "/end"}), "2:1",
       "データがありません（回答の行は5行目からですが、2行目が \"/\" で始まる終わりの行です）",
       true},
      {"class prefix", crlf({"C-1組", "/end"}), "1:2",
       "1行目に \"c=\" が 見つかりません（行は \"c=\" で始まるはずですが、ここに \"-\" "
       "があります）",
       true},
      {"title prefix on an empty line", crlf({kClass, "", "/end"}), "2:1",
       "2行目に \"t=\" が 見つかりません（行は \"t=\" "
       "で始まるはずですが、その前に行が終わっています）",
       true},
      {"teacher prefix", crlf({kClass, kTitle, "名前=山田", "/end"}), "3:1",
       "3行目に \"n=\" が 見つかりません（行は \"n=\" で始まるはずですが、ここに \"名\" "
       "があります）",
       true},
      {"pattern prefix cut short", fileFrom({"X", "/end"}), "4:2",
       "4行目に \"x=\" が 見つかりません（行は \"x=\" "
       "で始まるはずですが、その前に行が終わっています）",
       true},
      {"pattern maximum 1", fileFrom({"x=55-51", "/end"}), "4:7",
       "MAX の設定が正しくありません（設問4の最大 \"1\" は \"2\"〜\"9\" のどれでもありません）"},
      {"pattern full-width digit", fileFrom({"x=5５", "/end"}), "4:4",
       "MAX の設定が正しくありません（設問2の最大 \"５\" は全角の数字です。半角の \"2\"〜\"9\" "
       "で書いてください）"},
      {"pattern letter", fileFrom({"x=5a", "/end"}), "4:4",
       "MAX の設定が正しくありません（設問2の最大に \"a\" は使えません。\"2\"〜\"9\" "
       "で書いてください）"},
      {"too long", fileFrom({"x=55-5", "11-1", "12-34", "/end"}), "6:5",
       "文字数が多すぎます。  j=6（設問は3個ですが、\"4\" は4個目の答えです）"},
      {"above the maximum", fileFrom({"x=5555", "1237", "/end"}), "5:4",
       "予期せぬ文字が使われています（\"7\" は設問4の最大 5 を超えています）"},
      {"a letter", fileFrom({"x=55-55", "12-a3", "/end"}), "5:4",
       "予期せぬ文字が使われています（\"a\" は数字ではありません。設問3には \"0\"〜\"5\" "
       "で答えてください）"},
      {"a full-width digit", fileFrom({"x=5595", "12３4", "/end"}), "5:3",
       "予期せぬ文字が使われています（\"３\" は全角の数字です。設問3には半角の \"0\"〜\"9\" "
       "で答えてください）"},
      {"a line end inside quotes, after spaces", fileFrom({"x=55", "  \"1\r\n2\"", "/end"}), "5:5",
       "予期せぬ文字が使われています（\"U+000D\" は数字ではありません。設問2には \"0\"〜\"5\" "
       "で答えてください）"},
      {"a control character of the upper half, U+0010 to U+001F",
       fileFrom({"x=55", "1\x1f", "/end"}), "5:2",
       "予期せぬ文字が使われています（\"U+001F\" は数字ではありません。設問2には \"0\"〜\"5\" "
       "で答えてください）"},
      {"too short", fileFrom({"x=55-5", "12", "/end"}), "5:3",
       "文字数が不足です。  j=5（設問3から後の答えがありません）"},
      {"too short after a comma", fileFrom({"x=55", "12,1", "/end"}), "6:2",
       "文字数が不足です。  j=6（設問2から後の答えがありません）"},
  };
  // A fresh folder for each case keeps one case's files out of the next; the commands of one case
  // share theirs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("a1.txt", cp932(c.bytes));
    const std::string path = (dir.path() / "a1.txt").string();
    const std::string expected = path + ":" + c.where + ": " + c.message + "\n";
    for (const char* command : {"tally", "export", "summary"}) {
      if (std::string_view(command) == "export" && !c.wholeFile) continue;
      SCOPED_TRACE(command);
      const test::CliResult run = runShukei({command, dir.str()});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, expected);
      // The path belongs to standard error alone; finding it here would mean that a diagnostic had
      // leaked into the message list.
      EXPECT_EQ(run.out.find(path), std::string::npos) << "the message list stays as it was";
    }
  }
}

// Three files: a good one between two faulty ones.
class CliDiagnosticsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.write("a1.txt", cp932(fileFrom({"x=55", "12"})));
    m_dir.write("a2.txt", cp932(fileFrom({"x=55", "12", "/end"})));
    m_dir.write("a3.txt", cp932(crlf({"c=2組", "/"})));
  }
  // The slash is added here, so folder has to come without one at its end.
  std::string diagnostic(const std::string& folder, const char* name, const char* rest) const {
    return folder + "/" + name + rest;
  }
  TempDir m_dir;
};

constexpr const char* kA1 =
    ":6:1: \"/end\" が 見つかりません（\"/\" で始まる終わりの行がないまま、"
    "ファイルが終わっています）\n";
constexpr const char* kA3 =
    ":2:1: データがありません（回答の行は5行目からですが、2行目が \"/\" "
    "で始まる終わりの行です）\n";

// The same output is expected for both --jobs values, so the order of the lines must come from the
// listing and not from which file is finished first.
TEST_F(CliDiagnosticsFolder, ExportGivesOneLinePerFaultyFileInListingOrderTallyStopsAtTheFirst) {
  const std::string folder = m_dir.str();
  for (const char* jobs : {"0", "2"}) {
    SCOPED_TRACE(jobs);
    const test::CliResult exported = runShukei({"export", folder, "--jobs", jobs});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.out,
              "a1.txt\n\"/end\" が 見つかりません\na2.txt\na3.txt\nデータがありません\n");
    EXPECT_EQ(exported.err, diagnostic(folder, "a1.txt", kA1) + diagnostic(folder, "a3.txt", kA3));
    const test::CliResult summarised = runShukei({"summary", folder, "--jobs", jobs});
    EXPECT_EQ(summarised.status, 1);
    // Comparing with export's output works because both faults here are ones that export checks;
    // an answer fault would show in the summary alone.
    EXPECT_EQ(summarised.err, exported.err) << "one line per faulty file, in listing order";
    const test::CliResult tallied = runShukei({"tally", folder, "--jobs", jobs});
    EXPECT_EQ(tallied.status, 1);
    // a3.txt is faulty too, but tally has stopped before reporting it.
    EXPECT_EQ(tallied.err, diagnostic(folder, "a1.txt", kA1));
  }
}

// Without a folder argument the path starts with "."; "sub/" is printed as "sub/A1.TXT", with a
// single slash.
TEST_F(CliDiagnosticsFolder, PathIsTheFolderAsGivenJoinedWithTheNameAsListed) {
  m_dir.write("sub/A1.TXT", cp932(fileFrom({"x=55", "12"})));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(m_dir.path());
  const test::CliResult here = runShukei({"tally"});
  const test::CliResult sub = runShukei({"tally", "sub/"});
  // The current folder belongs to the whole process, so it is put back before the checks and later
  // tests start from where they expect.
  std::filesystem::current_path(before);
  EXPECT_EQ(here.err, diagnostic(".", "a1.txt", kA1));
  EXPECT_EQ(sub.err, diagnostic("sub", "A1.TXT", kA1)) << "opened as listed, not lower-cased";
}

TEST_F(CliDiagnosticsFolder, ClearTheProgressLineFirst) {
  // The empty files give export a long run with progress to show. Each is faulty itself and adds
  // its own diagnostic, so the check below searches for one line and does not compare the whole
  // output.
  for (int k = 0; k < 250; ++k) m_dir.write("x" + std::to_string(k) + ".txt", "");
  const std::string folder = m_dir.str();
  const test::CliResult run = runShukei({"export", folder}, {.err = true});
  const std::string line = diagnostic(folder, "a1.txt", kA1);
  // The carriage return goes to the start of the line and the escape sequence erases to its end;
  // without them the diagnostic would be stuck to what is left of the progress line.
  EXPECT_NE(run.err.find("\r\033[K" + line), std::string::npos) << run.err;
}

// A name made to look like more lines: "a1.txt", a line end, a fake diagnostic of b1.txt,
// a line end, "c.txt"; and one with a C1 control (NEL, U+0085), which some terminals take
// for a line end. On a pipe as on a terminal every fault stays one line, the controls shown
// as their code points; the summary's message on standard output is one line too.
TEST(CliDiagnostics, NameWithLineEndsCannotForgeALine) {
  TempDir dir;
  const std::string forged = "a1.txt\nb1.txt:1:1: fake\nc.txt";
  dir.write(forged, cp932(fileFrom({"x=55", "12"})));
  // The bytes C2 85 are U+0085 in UTF-8. The name sorts after the forged one, which makes this the
  // second faulty file.
  dir.write("d\xC2\x85.txt", cp932(fileFrom({"x=55", "12"})));
  const std::string folder = dir.str();
  const std::string shownForged = folder + "/a1.txtU+000Ab1.txt:1:1: fakeU+000Ac.txt";
  const std::string shownNel = folder + "/dU+0085.txt";
  // Only standard output changes between terminal and pipe; standard error is a pipe in both
  // rounds, so the controls must be replaced there too.
  for (const bool terminal : {false, true}) {
    for (const char* command : {"tally", "export", "summary"}) {
      SCOPED_TRACE(std::string(command) + (terminal ? " on a terminal" : " on a pipe"));
      const test::CliResult run = runShukei({command, folder}, {.err = false, .out = terminal});
      // tally stops at the first faulty file, so the name with U+0085 appears for export and
      // summary alone.
      const std::string expected =
          std::string(command) == "tally" ? shownForged + kA1 : shownForged + kA1 + shownNel + kA1;
      EXPECT_EQ(run.err, expected);
      // Just the summary puts file name and message on one line of standard output, so the names
      // have to be made visible there as well.
      if (std::string(command) == "summary") {
        EXPECT_NE(
            run.out.find("a1.txtU+000Ab1.txt:1:1: fakeU+000Ac.txt: \"/end\" が 見つかりません"),
            std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("dU+0085.txt: "), std::string::npos) << run.out;
      }
    }
  }
}

}  // namespace
}  // namespace shukei
