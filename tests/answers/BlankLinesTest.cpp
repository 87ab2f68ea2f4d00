// The blank sheets of a run of answer lines, 32 bytes at a time, against the byte loop:
// a table of the cases where the windows' edges and the line ends meet, then many generated
// runs of every line end, with the answers and blanks anywhere in the windows.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "answers/BlankLines.h"

namespace shukei {
namespace {

TEST(BlankLinesTest, CountsTheLinesWithoutAnAnswer) {
  const struct {
    const char* what;
    std::string text;
    std::int64_t blank;
  } cases[] = {
      {"none", "", 0},
      {"answered lines", "12-3\r\n00-1\r\n", 0},
      {"a zero line", "00-0\r\n12-3\r\n", 1},
      {"spaces and separators", "  - .\n", 1},
      {"every end alone", "00\r00\n00\r\n", 3},
      {"a CR LF across two windows", std::string(31, '0') + "\r\n000\r\n", 2},
      {"a CR ending one window, an LF opening the next", std::string(31, '1') + "\r\n", 0},
      {"a CR at the end", "0000\r", 1},
      {"an LF then a CR: an empty line between", "1\n\r", 1},
      {"an answer in the last byte of a window", std::string(31, '0') + "900\r\n", 0},
      {"an answer in a window, its line ended after the last one",
       std::string(20, '0') + "5" + std::string(20, '0') + "\r\n", 0},
      {"answers 1 and 9, not 0 nor ':'", "0:0/0\n9\n1\n", 1},
      {"a line of many words", std::string(40, '0') + "1\r\n" + std::string(40, '0') + "\r\n", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(blankLinesIn(c.text), c.blank) << c.what;
    EXPECT_EQ(blankLinesPlain(c.text), c.blank) << c.what;
  }
}

TEST(BlankLinesTest, WindowsGiveWhatTheByteLoopGives) {
  std::mt19937 random(27);
  const std::string ends[] = {"\r\n", "\n", "\r"};
  const std::string bytes = "0000000123456789 -.";
  for (int run = 0; run < 20000; ++run) {
    std::string text;
    const int lines = static_cast<int>(random() % 12);
    for (int line = 0; line < lines; ++line) {
      const std::size_t length = random() % 20;
      const bool blank = random() % 3 == 0;
      for (std::size_t k = 0; k < length; ++k) {
        const std::size_t pick = random() % (blank ? 7 : bytes.size());
        text += blank && random() % 2 == 0 ? bytes[16 + random() % 3] : bytes[pick];
      }
      text += ends[random() % 3];
    }
    ASSERT_EQ(blankLinesIn(text), blankLinesPlain(text)) << text;
  }
}

}  // namespace
}  // namespace shukei
