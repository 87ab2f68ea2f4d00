// `shukei summary`: exit status 0 when every answer file was good, 1 when some were faulty
// (the rest still summarised), 2 when the summary cannot be written or its question file is
// named but missing; --open hands the page to xdg-open as one argument, with no shell.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;
using test::cp932;
using test::crlf;
using test::runShukei;

void writeGood(const test::TempDir& dir, const char* name) {
  dir.write(name, cp932(crlf({"c=1-1", "t=調査", "n=山田", "x=55", "12", "/end"})));
}

TEST(CliSummaryTest, ExitStatusTellsGoodFaultyAndFailed) {
  const struct {
    const char* name;
    bool faulty;
    bool pageIsFolder;
    const char* questionFile;  // written when not null
    std::vector<std::string> extra;
    int status;
  } cases[] = {
      {"all good", false, false, nullptr, {}, 0},
      {"a faulty file", true, false, nullptr, {}, 1},
      {"page cannot be written", false, true, nullptr, {}, 2},
      {"question file named and there", false, false, "q.txt", {"--questions", "q.txt"}, 0},
      {"question file named and missing", false, false, nullptr, {"--questions", "q.txt"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeGood(dir, "a1.txt");
    if (c.faulty) dir.write("b1.txt", cp932(crlf({"c=1-2", "t=調査", "n=山田", "x=55", "12"})));
    if (c.questionFile != nullptr) dir.write(c.questionFile, "q1\r\n");
    if (c.pageIsFolder) fs::create_directory(dir.path() / "xsummary.html");
    std::vector<std::string> args{"summary", dir.str()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const test::CliResult run = runShukei(args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.status < 2) {
      EXPECT_NE(run.out.find("を作成しました。"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.out.find("★★★"), std::string::npos) << run.out;
    }
    if (c.faulty) {
      EXPECT_NE(run.out.find("b1.txt: \"/end\" が 見つかりません（6行目）"), std::string::npos);
      // Beside the message list, the line an editor jumps to.
      EXPECT_NE(run.err.find(dir.str() + "/b1.txt:6:1: \"/end\" が 見つかりません"),
                std::string::npos)
          << run.err;
    }
  }
}

// A question file is read only when it is a file of the folder itself: a link in its place
// (to a secret outside, to a file of the folder, to nothing) is refused, named or not, with a
// ★★★ message and exit status 2, and nothing is written, so its lines are published nowhere.
TEST(CliSummaryTest, QuestionFileThatIsALinkIsNeverRead) {
  test::TempDir outside;
  const fs::path secret = outside.write("shadow", "root:secret-hash:19000\r\n");
  const struct {
    const char* name;
    const char* link;  // the question file's name in the folder
    fs::path target;
    std::vector<std::string> extra;
  } cases[] = {
      {"default name, a file outside", "xquestions.txt", secret, {}},
      {"named, a file outside", "q.txt", secret, {"--questions", "q.txt"}},
      {"default name, a file of the folder", "xquestions.txt", "notes.txt", {}},
      {"default name, pointing nowhere", "xquestions.txt", "missing.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeGood(dir, "a1.txt");
    dir.write("notes.txt", "root:secret-hash:19000\r\n");
    fs::create_symlink(c.target, dir.path() / c.link);
    const auto before = test::snapshot(dir.path());
    std::vector<std::string> args{"summary", dir.str()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const test::CliResult run = runShukei(args);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("★★★ファイル「" + dir.str() + "/" + c.link +
                           "」を開けません（通常のファイルではありません）"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("secret"), std::string::npos);
    EXPECT_EQ(test::snapshot(dir.path()), before);
  }
}

// What the fake xdg-open writes to the FIFO at fd, opened for reading before it starts: read
// until it closes its end, or until the deadline passes, so a slow start never reads too early.
std::string readUntilWriterCloses(int fd, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return text;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return text;
    std::array<char, 256> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) return text;  // the writer has come and gone: all is read
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

TEST(CliSummaryTest, OpenHandsThePageToXdgOpenAsOneArgument) {
  test::TempDir bin;
  const fs::path record = bin.path() / "opened";
  ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
  // Opened without waiting for a writer; poll then waits for the fake's line or its close.
  const int reader = ::open(record.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  bin.write("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string() + "'\n");
  fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
  test::TempDir dir;
  const fs::path survey = dir.path() / "a b; $(touch pwned)";
  fs::create_directory(survey);
  writeGood(dir, "a b; $(touch pwned)/a1.txt");
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.str() + ":" + path).c_str(), 1);
  const test::CliResult run = runShukei({"summary", survey.string(), "--open"});
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string opened = readUntilWriterCloses(reader, std::chrono::seconds(30));
  ::close(reader);
  EXPECT_EQ(opened, "1|" + (survey / "xsummary.html").string());
  EXPECT_FALSE(fs::exists(survey / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(CliSummaryTest, OpenSaysWhereThePageIsWhenNothingOpensIt) {
  const struct {
    const char* name;
    const char* xdgOpen;  // the script on PATH; none when null
    bool opened;
  } cases[] = {
      {"xdg-open opens it", "#!/bin/sh\nexit 0\n", true},
      {"xdg-open finds no application", "#!/bin/sh\nexit 3\n", false},
      {"no xdg-open on PATH", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir bin;
    if (c.xdgOpen != nullptr) {
      bin.write("xdg-open", c.xdgOpen);
      fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
    }
    test::TempDir dir;
    writeGood(dir, "a1.txt");
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.str().c_str(), 1);
    const test::CliResult run = runShukei({"summary", dir.str(), "--open"});
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string notOpened =
        "xsummary.html を開けるアプリケーションがありません。ファイルの場所: " + dir.str() +
        "/xsummary.html";
    EXPECT_EQ(run.out.find(notOpened) == std::string::npos, c.opened) << run.out;
  }
}

// Another summary holds the folder: the command says at once that it waits, to a pipe too
// (no entry held back, no buffer), and goes on once the other lets go.
TEST(CliSummaryTest, WaitForAnotherSummaryIsSaidAtOnce) {
  test::TempDir dir;
  writeGood(dir, "a1.txt");
  const int held =
      ::open((dir.str() + "/.shukei-lock~xsummary").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
  const std::string command = std::string(SHUKEI_BINARY) + " summary '" + dir.str() + "'";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::array<char, 512> line{};
  ASSERT_NE(std::fgets(line.data(), line.size(), out), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(std::string(line.data()),
            "この作業フォルダの集計のまとめを書いている別の実行が終わるのを待っています。\n");
  ::close(held);
  std::string rest;
  while (std::fgets(line.data(), line.size(), out) != nullptr) rest += line.data();
  const int status = ::pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(rest, "xsummary.xlsx、xsummary.csv、xsummary.html を作成しました。\n");
}

}  // namespace
}  // namespace shukei
