// Reading the question file: its lines whatever ends them, in code page 932 or UTF-8, at most
// two per digit position and its first mebibyte; a missing file is no questions unless one
// must exist, and a link in its place is refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "report/QuestionFile.h"
#include "support/TestFiles.h"
#include "text/FileError.h"

namespace shukei {
namespace {

using Lines = std::vector<std::string>;

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

TEST(QuestionFileTest, LinesOfTheFile) {
  std::string twoHundred;
  for (int k = 1; k <= 200; ++k) twoHundred += "q" + std::to_string(k) + "\r\n";
  Lines first198;
  for (int k = 1; k <= 198; ++k) first198.push_back("q" + std::to_string(k));
  // 1 MiB is read: 104 lines of 10,000 bytes and their ends, then 8,472 bytes of the 105th.
  const std::string line10k(10000, 'a');
  Lines firstMebibyte(104, line10k);
  firstMebibyte.push_back(std::string(8472, 'a'));
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"every line end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines kept, none after the last end", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
      {"empty lines of line feeds", "a\n\n\nb", {"a", "", "", "b"}},
      {"empty", "", {}},
      {"code page 932", test::cp932("問い\r\n選択肢: 1=いいえ\r\n"), {"問い", "選択肢: 1=いいえ"}},
      {"UTF-8", "問い\nこたえ", {"問い", "こたえ"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF問い", {"問い"}},
      {"two lines per digit position", twoHundred, first198},
      {"a read's last byte", std::string(65536, 'a') + "b", {std::string(65536, 'a') + "b"}},
      {"UTF-8 cut by the detection window", repeated("あ", 30000), {repeated("あ", 30000)}},
      {"the first mebibyte", repeated(line10k + "\n", 150), firstMebibyte},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("q.txt", c.bytes);
    EXPECT_EQ(readQuestions((dir.path() / "q.txt").string(), true), c.lines);
  }
}

TEST(QuestionFileTest, AFileThatEndsWithTheWindowIsDetectedWhole) {
  // 65,536 bytes of UTF-8 cut at their very end: not UTF-8, as the file ends there.
  test::TempDir dir;
  dir.write("q.txt", repeated("あ", 21845) + "\xE3");
  const Lines lines = readQuestions((dir.path() / "q.txt").string(), true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].substr(0, 6), "ああ");
}

TEST(QuestionFileTest, AMissingFileIsNoQuestionsUnlessOneMustExist) {
  test::TempDir dir;
  const std::string missing = (dir.path() / "none.txt").string();
  EXPECT_EQ(readQuestions(missing, false), Lines{});
  EXPECT_THROW(readQuestions(missing, true), FileError);
  // A folder in its place is no missing file.
  EXPECT_THROW(readQuestions(dir.str(), false), FileError);
  const std::string target = dir.write("real.txt", "秘密\n").string();
  const std::string link = (dir.path() / "link.txt").string();
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_THROW(readQuestions(link, false), FileError);
}

}  // namespace
}  // namespace shukei
