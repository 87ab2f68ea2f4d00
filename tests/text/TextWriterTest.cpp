/*
 * Checks the bytes a TextWriter makes of text, integers and line ends, and what becomes of them in
 * a string, in a sink that fails and in files on disk. Items go through the writer's buffer to the
 * ByteSink it owns, some of them early when there is much text, the rest at commit. The order is
 * therefore sink, writer, items, commit. For the file sinks, a writer destroyed without commit
 * must leave the folder as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "files/FileError.h"
#include "support/TestFiles.h"
#include "text/TextWriter.h"

namespace shukei {
namespace {

namespace fs = std::filesystem;

// Commits before the string is read, since short output may still stand in the writer's buffer
// until then.
std::string written(const std::function<void(TextWriter&)>& items) {
  std::string out;
  TextWriter writer(stringSink(out));
  items(writer);
  writer.commit();
  return out;
}

TEST(TextWriter, WritesPrintItemsByteExact) {
  struct Case {
    const char* name;
    std::function<void(TextWriter&)> items;
    std::string bytes;
  } cases[] = {
      {"text unchanged", [](TextWriter& w) { w.text("a, \"b\" "); }, "a, \"b\" "},
      {"positive integer", [](TextWriter& w) { w.integer(7); }, " 7 "},
      {"negative integer", [](TextWriter& w) { w.integer(-7); }, "-7 "},
      {"zero", [](TextWriter& w) { w.integer(0); }, " 0 "},
      {"largest and smallest",
       [](TextWriter& w) {
         // The magnitude of the smallest value is one more than the largest int64 holds, so a
         // conversion that simply negated it would overflow.
         w.integer(std::numeric_limits<std::int64_t>::max())
             .integer(std::numeric_limits<std::int64_t>::min());
       },
       " 9223372036854775807 -9223372036854775808 "},
      {"a line of items", [](TextWriter& w) { w.text("j=").integer(12).text(",").lineEnd(); },
       "j= 12 ,\r\n"},
      {"empty line", [](TextWriter& w) { w.lineEnd(); }, "\r\n"},
      {"code page 932", [](TextWriter& w) { w.text("集計db → ｱ").lineEnd(); },
       "\x8F\x57\x8C\x76"
       "db \x81\xA8 \xB1\r\n"},
      {"what code page 932 cannot hold", [](TextWriter& w) { w.text("a😀b"); }, "a?b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, written(c.items)) << c.name;
}

// Each line takes six bytes and its digits, about 319,000 bytes in all, so the writer must empty
// its buffer many times. The changing number shows a piece lost, doubled or out of place.
TEST(TextWriter, WritesMoreThanItsBufferInOrder) {
  std::string expected;
  const std::string out = written([&](TextWriter& w) {
    for (int i = 0; i < 30000; ++i) {
      w.text("日").integer(i).lineEnd();
      expected += "\x93\xFA " + std::to_string(i) + " \r\n";
    }
  });
  EXPECT_EQ(expected, out);
}

// A sink that fails as a full disk does.
class FailingSink : public ByteSink {
 public:
  void write(std::string_view) override {
    throw FileError(FileError::Action::Write, "full.txt", ENOSPC);
  }
  // Does nothing, so an error that comes out of the writer's commit can only stem from the write
  // of the buffered text.
  void commit() override {}
};

TEST(TextWriter, ErrorOfTheSinkReachesTheCaller) {
  TextWriter small(std::make_unique<FailingSink>());
  // Three bytes stay in the buffer, so the sink's error is due at commit and not here, outside the
  // try.
  small.text("a").lineEnd();
  try {
    small.commit();
    ADD_FAILURE() << "commit did not fail";
  } catch (const FileError& error) {
    EXPECT_EQ(FileError::Action::Write, error.action());
    EXPECT_EQ(ENOSPC, error.errorNumber());
  }
  TextWriter large(std::make_unique<FailingSink>());
  // 102,400 bytes are more than the buffer takes, so the error comes out of text() itself, before
  // any commit.
  EXPECT_THROW(large.text(std::string(std::size_t{100} * 1024, 'a')), FileError);
}

using test::namesIn;

class FileSinks : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return m_dir.str() + "/" + std::string(name); }
  // With commit false the writer is destroyed at the end of this function with its text
  // uncommitted, as when a run breaks off.
  static void write(std::unique_ptr<ByteSink> sink, std::string_view text, bool commit) {
    TextWriter writer(std::move(sink));
    writer.text(text);
    if (commit) writer.commit();
  }
  test::TempDir m_dir;
};

TEST_F(FileSinks, ReplaceFileKeepsTheOldFileUntilCommit) {
  m_dir.write("xdata.csv", "old");
  {
    TextWriter writer(replaceFile(path("xdata.csv")));
    writer.text("new").lineEnd();
    writer.commit();  // buffered text reaches the file only now
  }
  EXPECT_EQ("new\r\n", m_dir.read("xdata.csv"));
  EXPECT_EQ(std::vector<std::string>{"xdata.csv"}, namesIn(m_dir.path()));

  {
    TextWriter writer(replaceFile(path("xdata.csv")));
    writer.text(
        std::string(std::size_t{200} * 1024, 'z'));  // some of it written to the temporary already
    EXPECT_EQ("new\r\n", m_dir.read("xdata.csv"));
    const auto names = namesIn(m_dir.path());
    // Asserted, because names[0] is read next; the temporary is expected first, as a dot sorts
    // before the x of the target.
    ASSERT_EQ(2u, names.size());
    EXPECT_TRUE(names[0].starts_with(".xdata.csv")) << names[0];  // hidden, beside the target
  }
  EXPECT_EQ("new\r\n", m_dir.read("xdata.csv"));
  EXPECT_EQ(std::vector<std::string>{"xdata.csv"}, namesIn(m_dir.path()));
}

// Small pieces are gathered, large ones written beside what was gathered: the file holds
// them all in order, whatever their sizes around the buffers' edges.
TEST_F(FileSinks, ReplaceFileWritesSmallAndLargePiecesInOrder) {
  // The sizes include 16 KiB and one byte less, and one byte less than 64 KiB, with tiny pieces
  // between them so that the buffer is seldom empty when a large one comes.
  const std::size_t sizes[] = {10,     20'000, 5,       70'000, 16'383, 16'384, 1,
                               65'535, 1,      200'000, 3,      48'000, 17'000, 64'000};
  std::string expected;
  {
    TextWriter writer(replaceFile(path("xdata.txt")));
    char letter = 'a';
    for (const std::size_t size : sizes) {
      // Each piece has a letter of its own, a to n, so two pieces swapped would change the file.
      const std::string piece(size, letter++);
      expected += piece;
      writer.encoded(piece);
      expected += "\r\n";
      writer.lineEnd();
    }
    writer.commit();
  }
  // Compared inside EXPECT_TRUE, so that a failure does not print two strings of over 500,000
  // bytes.
  EXPECT_TRUE(m_dir.read("xdata.txt") == expected);
}

TEST_F(FileSinks, ReplaceFileCreatesAMissingFileWithTheUsualMode) {
  // The mask belongs to the whole process, so it is set for the write alone and then put back.
  // With 022 the usual 0666 becomes 0644; a temporary's private mode carried over to the target
  // would fail here.
  const mode_t mask = ::umask(022);
  write(replaceFile(path("xdata.txt")), "a", true);
  ::umask(mask);
  EXPECT_EQ("a", m_dir.read("xdata.txt"));
  EXPECT_EQ(fs::perms(0644), fs::status(path("xdata.txt")).permissions() & fs::perms::mask);
}

TEST_F(FileSinks, ReplaceFileFailsOnAFolderOrMissingFolderAndLeavesNothing) {
  fs::create_directory(path("report"));
  struct Case {
    const char* name;
    std::string path;
    int errorNumber;
  } cases[] = {
      {"a folder of that name", path("report"), EISDIR},
      {"missing folder", path("none/xdata.csv"), ENOENT},
  };
  for (const auto& c : cases) {
    try {
      write(replaceFile(c.path), "a", true);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FileError& error) {
      EXPECT_EQ(FileError::Action::Create, error.action()) << c.name;
      // The error must name the file asked for, not the temporary beside it.
      EXPECT_EQ(c.path, error.path()) << c.name;
      EXPECT_EQ(c.errorNumber, error.errorNumber()) << c.name;
    }
  }
  // Neither failure may leave a temporary behind, be it beside the folder or inside it.
  EXPECT_EQ(std::vector<std::string>{"report"}, namesIn(m_dir.path()));
  EXPECT_TRUE(fs::is_empty(path("report")));
}

TEST_F(FileSinks, CreateNewFileRefusesAnExistingFile) {
  m_dir.write("a1.txt", "answers");
  try {
    // The refusal comes from the call itself, before there is a writer or any text.
    createNewFile(path("a1.txt"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(FileError::Action::Create, error.action());
    EXPECT_EQ(EEXIST, error.errorNumber());
  }
  EXPECT_EQ("answers", m_dir.read("a1.txt"));
}

TEST_F(FileSinks, CreateNewFileKeepsTheFileOnlyWhenCommitted) {
  write(createNewFile(path("a2.txt")), "c=", false);
  EXPECT_FALSE(m_dir.exists("a2.txt"));
  write(createNewFile(path("a3.txt")), "c=", true);
  EXPECT_EQ("c=", m_dir.read("a3.txt"));
}

}  // namespace
}  // namespace shukei
