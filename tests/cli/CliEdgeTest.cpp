// The promises of the commands at the edges, tried as a hostile user would on real folders:
// names that lead out of the working folder or carry control characters, a report named
// like a file the user keeps, FIFOs and devices where a file is expected, signals during a
// long export, standard output that cannot be written, and answer files that cannot be read.
// Each case checks the exit status, the message, and that the folder holds exactly what it
// should.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliRunner.h"
#include "cli/MessagePrinter.h"
#include "cli/StandardStreams.h"
#include "export/Export.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"
#include "tally/Tally.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::ChildEnd;
using test::CliResult;
using test::cp932;
using test::crlf;
using test::hasEnded;
using test::inChild;
using test::runShukei;
using test::snapshot;
using test::TempDir;

constexpr std::string_view kCreated = "を新規に作成しました。";
constexpr std::string_view kOutside = "は，作業フォルダの外を指すため作成しません。";
constexpr std::string_view kControl = "は，制御文字を含むため作成しません。";
constexpr std::string_view kNotRegular = "通常のファイルではありません";

std::string answers(int lines) {
  std::string bytes = cp932(crlf({"c=1年1組", "t=調査", "n=山田", "x=55-5"}));
  for (int i = 0; i < lines; ++i) bytes += "12-3\r\n";
  return bytes + "/end\r\n";
}

TEST(CliEdge, TemplatesStayInsideTheFolderAndRefuseControlCharacters) {
  TempDir outside;
  TempDir dir;
  fs::create_directory_symlink(outside.path(), dir.path() / "sub");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.txt").c_str(), 0644), 0);
  const std::string nul("a\0b.txt", 7);
  const std::string esc = "a\x1b]0;title\x07\x1b[31m.txt";
  dir.write("xclasses.txt", "sub/a9.txt,1,t,n\r\nsub\\a8.txt,1,t,n\r\nfifo.txt,1,t,n\r\n" + nul +
                                ",1,t,n\r\n" + esc + ",1,t,n\r\nok.txt,1,t,n\r\n");
  auto expected = snapshot(dir.path());

  const CliResult run = runShukei({"templates", dir.str(), "--pattern=5"});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "sub/a9.txt" + std::string(kOutside) + "\n" + "sub\\a8.txt" +
                         std::string(kOutside) + "\nfifo.txt" +
                         "は，確認できないため作成しません。（" + std::string(kNotRegular) +
                         "）\n" + nul + std::string(kControl) + "\n" + esc + std::string(kControl) +
                         "\nok.txt" + std::string(kCreated) + "\n");
  expected["ok.txt"] = cp932(crlf({"c=1", "t=t", "n=n", "x=5", "0", "/end"}));
  EXPECT_EQ(snapshot(dir.path()), expected);
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

// On a terminal the same messages show their control characters as visible signs; a file
// or a pipe gets them as they are (above).
TEST(CliEdge, TerminalShowsControlCharactersEscaped) {
  TempDir dir;
  const char list[] = "a\0\x1b[2J\x7f.txt,1,t,n\r\n";
  dir.write("xclasses.txt", std::string(list, sizeof list - 1));
  const std::string folder = dir.str();
  const char* const argv[] = {"shukei", "templates", folder.c_str()};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runCli(3, argv, out, err, false, true), 0);
  EXPECT_EQ(out.str(), "a\u2400\u241b[2J\u2421.txt" + std::string(kControl) + "\n");
  // A C1 control (here CSI, U+009B), which a terminal may obey as well, has no picture.
  EXPECT_EQ(terminalText("a\xc2\x9b"
                         "2Jb\xc2\xa0"),
            "a\ufffd"
            "2Jb\xc2\xa0");
}

// Spelled as a file system that folds names (letter case, a trailing dot or space on FAT or a
// Windows share) would take it, too.
TEST(CliEdge, ReportNamedLikeAKeptFileIsRefused) {
  for (const char* name : {"xclasses.txt", "XClasses.TXT", "xdata.txt", "XDATA.TXT",
                           "xclasses.txt.", "xclasses.txt ", "XCLASSES.TXT.", "xdata.txt. .",
                           "a1.txt.", "xquestions.txt", "XSummary.csv ", "xsummary.xlsx"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("a1.txt", answers(3));
    dir.write("xclasses.txt", "a1.txt,1,t,n\r\n");
    dir.write("xdata.txt", "previous export\r\n");
    const auto before = snapshot(dir.path());

    const CliResult run = runShukei({"tally", dir.str(), std::string("--report=") + name});

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out.rfind(std::string("★★★集計結果のファイル名「") + name + "」", 0), 0u)
        << run.out;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(CliEdge, ReplacedOutputKeepsItsPermissionBits) {
  const mode_t mask = ::umask(022);
  const struct {
    const char* command;
    const char* output;
    mode_t before;  // 0: no previous file
    mode_t after;
  } cases[] = {
      {"tally", "xdata.csv", 0600, 0600},    {"tally", "xdata.csv", 0640, 0640},
      {"export", "xdata.txt", 0604, 0604},   {"tally", "xdata.csv", 0, 0644},
      {"export", "xdata.txt", 0, 0644},      {"summary", "xsummary.html", 0600, 0600},
      {"summary", "xsummary.xlsx", 0, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.before));
    TempDir dir;
    dir.write("a1.txt", answers(3));
    if (c.before != 0) {
      dir.write(c.output, "previous\r\n");
      ::chmod((dir.path() / c.output).c_str(), c.before);
    }
    EXPECT_EQ(runShukei({c.command, dir.str()}).status, 0);
    EXPECT_NE(dir.read(c.output), "previous\r\n");
    EXPECT_EQ(modeOf(dir.path() / c.output), c.after);
  }
  ::umask(mask);
}

// A FIFO or a device where a class list is expected is refused at once, with the reason;
// nothing waits for a writer, nothing reads without end.
TEST(CliEdge, ClassListThatIsNoRegularFileIsRefused) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"tty", [](const fs::path& p) { fs::create_symlink("/dev/tty", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir.path() / c.name);
    const auto before = snapshot(dir.path());

    const CliResult run = runShukei({"templates", dir.str(), std::string("--classes=") + c.name});

    EXPECT_EQ(run.status, 2);
    // /dev/tty may be missing its terminal; then opening it fails for that reason instead.
    if (std::string_view(c.name) != "tty") {
      EXPECT_NE(run.out.find(kNotRegular), std::string::npos) << run.out;
    }
    EXPECT_NE(run.err.find(c.name), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// An answer file that became a FIFO after the listing: the tally stops with a failure and
// keeps the previous report; the export reports it, goes on with the next file and fails.
TEST(CliEdge, AnswerFileTurnedIntoAFifoIsNotWaitedFor) {
  const struct {
    const char* command;
    std::function<Outcome(CommandFrame&)> run;
    const char* output;
    std::string holds;  // what it holds after the run
  } cases[] = {
      {"tally", [](CommandFrame& f) { return runTally(f); }, "xdata.csv", "previous report\r\n"},
      {"export", [](CommandFrame& f) { return runExport(f); }, "xdata.txt", "b1.txt,1,2,3,999\r\n"},
      {"summary", [](CommandFrame& f) { return runSummary(f); }, "xsummary.csv", "file,1,b1.txt,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    dir.write("a1.txt", answers(2));
    dir.write("a2.txt", answers(2));
    dir.write("b1.txt", answers(2));
    dir.write("xdata.csv", "previous report\r\n");
    FolderFrame frame(dir.str());
    fs::remove(dir.path() / "a2.txt");
    ASSERT_EQ(::mkfifo((dir.path() / "a2.txt").c_str(), 0644), 0);

    EXPECT_EQ(c.run(frame), Outcome::Failed);

    bool told = false;
    for (const std::string& message : frame.messages()) {
      told = told || (message.find("a2.txt") != std::string::npos &&
                      message.find(kNotRegular) != std::string::npos);
    }
    EXPECT_TRUE(told) << frame.messages().front();
    EXPECT_NE(dir.read(c.output).find(c.holds), std::string::npos) << dir.read(c.output);
  }
}

int runMain(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"shukei"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return runCliOnStandardStreams(static_cast<int>(argv.size()), argv.data());
}

// The names of a snapshot's files with their sizes.
std::string names(const std::map<std::string, std::string>& files) {
  std::string all;
  for (const auto& [name, bytes] : files) all += name + " (" + std::to_string(bytes.size()) + ") ";
  return all;
}

bool hasHiddenTemporary(const fs::path& folder) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().starts_with(".x")) return true;
  }
  return false;
}

// A run whose standard output nobody reads (a pager left waiting) lasts until the signal
// comes, however loaded the machine: the messages of many answer files overflow the output
// buffer and the pipe, and the run waits on them with its temporary file open. The signal is
// sent as soon as that file appears, so it may also come while the file is being created.
TEST(CliEdge, SignalDuringALongRunRemovesTheHiddenTemporary) {
  const struct {
    const char* command;
    int signal;
  } cases[] = {{"export", SIGINT}, {"export", SIGTERM}, {"export", SIGHUP}, {"tally", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + strsignal(c.signal));
    TempDir dir;
    const std::string longName(200, 'x');
    for (int i = 0; i < 800; ++i)
      dir.write("a" + std::to_string(i) + longName + ".txt", answers(2));
    dir.write("xdata.csv", "previous report\r\n");
    dir.write("xdata.txt", "previous export\r\n");
    const auto before = snapshot(dir.path());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);  // the smallest pipe; more than it is written anyway
    bool appeared = false;
    bool sent = false;
    const ChildEnd end = inChild(
        [&] {
          ::close(ends[0]);
          ::dup2(ends[1], STDOUT_FILENO);
          ::close(ends[1]);
          return runMain({c.command, dir.str(), "--jobs=0"});
        },
        [&](pid_t child) {
          ::close(ends[1]);
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          while (!(appeared = hasHiddenTemporary(dir.path())) && !hasEnded(child) &&
                 std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          sent = appeared && ::kill(child, c.signal) == 0;
        });
    ::close(ends[0]);
    EXPECT_TRUE(appeared);
    EXPECT_TRUE(sent);
    EXPECT_EQ(end.signal, c.signal) << "exit status " << end.status << ": " << end.err;
    // Compared whole but shown by name and size: a failure prints little.
    const auto after = snapshot(dir.path());
    EXPECT_TRUE(after == before) << names(after) << " instead of " << names(before);
  }
}

// Standard output that takes nothing: a full disk, a closed descriptor, a pipe nobody reads.
// The run still writes its report; the exit status is 2 and standard error tells why.
TEST(CliEdge, StandardOutputThatCannotBeWrittenIsAFailure) {
  const struct {
    const char* name;
    std::function<void()> spoil;  // in the child, before the run
    int errorNumber;
  } cases[] = {
      {"/dev/full", [] { ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO); }, ENOSPC},
      {"closed", [] { ::close(STDOUT_FILENO); }, EBADF},
      {"pipe without reader",
       [] {
         int ends[2];
         if (::pipe(ends) != 0) return;
         ::close(ends[0]);
         ::dup2(ends[1], STDOUT_FILENO);
       },
       EPIPE},
  };
  // More messages than the output buffer holds, so that they are written while the report
  // is open: on a closed descriptor they must not land in the file that took its number.
  const auto fill = [](const TempDir& dir) {
    for (int i = 0; i < 1500; ++i) dir.write("a" + std::to_string(i) + ".txt", answers(2));
  };
  TempDir reference;
  fill(reference);
  ASSERT_EQ(runShukei({"tally", reference.str()}).status, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fill(dir);
    const ChildEnd end = inChild([&] {
      c.spoil();
      return runMain({"tally", dir.str()});
    });
    EXPECT_EQ(end.status, 2) << end.err;
    EXPECT_EQ(end.err,
              "★★★標準出力に書き込めません（" + std::string(std::strerror(c.errorNumber)) + "）\n");
    EXPECT_EQ(snapshot(dir.path()), snapshot(reference.path()));
  }
}

// Runs body as the user nobody when this process is root, so that a file's permissions
// hold; as any other user, as that user.
int asUnprivileged(const fs::path& folder, const std::function<int()>& body) {
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return 100;
    }
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) return 100;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      return 100;
    }
  }
  return body();
}

TEST(CliEdge, UnreadableAnswerFileIsAFailureTheRunGoesOnPast) {
  TempDir dir;
  dir.write("a1.txt", answers(1));
  dir.write("a2.txt", answers(2));
  dir.write("b1.txt", answers(1));
  ::chmod((dir.path() / "a2.txt").c_str(), 0);
  ::chmod(dir.path().c_str(), 0777);
  const std::string failure = "★★★ファイル「" + (dir.path() / "a2.txt").string() +
                              "」を開けません（" + std::strerror(EACCES) + "）";
  const struct {
    const char* command;
    std::string out;
    const char* output;
    std::string outputHolds;  // what the file written holds of b1.txt, read after a2.txt
  } cases[] = {
      {"export", "a1.txt\na2.txt\n" + failure + "\nb1.txt\n", "xdata.txt",
       "a1.txt,1,2,3,999\r\nb1.txt,1,2,3,999\r\n"},
      {"summary", failure + "\nxsummary.xlsx、xsummary.csv、xsummary.html を作成しました。\n",
       "xsummary.csv", "file,1,b1.txt,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir outFolder;
    const fs::path outPath = outFolder.path() / "out";
    const ChildEnd end = inChild([&] {
      ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), STDOUT_FILENO);
      return asUnprivileged(dir.path(), [&] { return runMain({c.command, dir.str()}); });
    });
    ASSERT_NE(end.status, 100) << "could not become nobody";
    EXPECT_EQ(end.status, 2) << end.err;
    EXPECT_EQ(test::readBytes(outPath), c.out);
    EXPECT_EQ(end.err, failure + "\n");
    EXPECT_NE(dir.read(c.output).find(c.outputHolds), std::string::npos) << dir.read(c.output);
  }
}

}  // namespace
}  // namespace shukei
