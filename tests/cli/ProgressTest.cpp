// The progress line: shown on a terminal for a folder of 200 entries or more, every 50
// entries and at the last, and wiped at the end.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/Progress.h"

namespace shukei {
namespace {

// What the line writes over a whole run of count entries.
std::string runOf(std::size_t count, bool terminal) {
  std::ostringstream err;
  ProgressLine progress(err, terminal, false);
  for (std::size_t i = 0; i < count; ++i) progress.show(i, count);
  progress.end();
  return err.str();
}

TEST(ProgressLine, ShowsFromTwoHundredEntriesOnATerminal) {
  const struct {
    std::size_t count;
    bool terminal;
    std::string expected;
  } cases[] = {
      {2, true, ""},
      {199, true, ""},
      {200, true, "\r1 / 200\r51 / 200\r101 / 200\r151 / 200\r200 / 200\r\033[K"},
      {200, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(runOf(c.count, c.terminal), c.expected);
  }
}

}  // namespace
}  // namespace shukei
