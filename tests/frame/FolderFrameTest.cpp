#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/FolderFrame.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

// Printed as they go, the entries come out as the whole list would have held them, oldest
// first; only the newest is held back, since only it may still be replaced.
TEST(FolderFrame, PrintedMessagesGoOutOnceNoLaterOneCanReplaceThem) {
  test::TempDir dir;
  FolderFrame frame(dir.str());
  std::vector<std::string> printed;
  frame.printMessagesTo([&printed](std::string_view message) { printed.emplace_back(message); });

  frame.addMessage("a1.txt");
  frame.removeTopMessage();  // the file name replaced by its summary
  frame.addMessage("a1.txt summary");
  EXPECT_TRUE(printed.empty());
  frame.addMessage("集計しました。");
  frame.addMessage("b1.txt");
  EXPECT_EQ(printed, (std::vector<std::string>{"a1.txt summary", "集計しました。"}));
  EXPECT_EQ(frame.messages().size(), 1u);

  frame.printRemainingMessages();
  EXPECT_EQ(printed, (std::vector<std::string>{"a1.txt summary", "集計しました。", "b1.txt"}));
  EXPECT_TRUE(frame.messages().empty());
}

}  // namespace
}  // namespace shukei
