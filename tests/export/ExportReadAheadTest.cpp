// Files exported ahead of their turn must give the very export that exporting each in its
// turn gives: the same xdata.txt, messages and outcome, for small files (held back in
// memory), large ones and small ones whose records are too many to hold back (both exported
// in their turn), faulty and vanished files among them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "export/Export.h"
#include "frame/FolderFrame.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::answerFile;
using test::TempDir;

constexpr std::size_t kLargeLines = 50'000;  // a file too large to be read ahead

struct ExportRun {
  Outcome outcome;
  std::string exported;
  std::vector<std::string> messages;
};

ExportRun exportWith(unsigned workers, const std::function<void(const TempDir&)>& fill) {
  TempDir dir;
  fill(dir);
  FolderFrame frame(dir.str());
  std::filesystem::remove(dir.path() / "b2.txt");  // listed, but gone when its turn comes
  frame.setReadAheadWorkers(workers);
  const Outcome outcome = runExport(frame);
  std::vector<std::string> messages(frame.messages().begin(), frame.messages().end());
  for (std::string& message : messages) {  // the folders differ, the rest must not
    if (const std::size_t at = message.find(dir.str()); at != std::string::npos) {
      message.replace(at, dir.str().size(), "DIR");
    }
  }
  return {outcome, dir.exists("xdata.txt") ? dir.read("xdata.txt") : std::string(), messages};
}

TEST(ExportReadAhead, GivesTheSameExportAsExportingEachFileInItsTurn) {
  const auto fill = [](const TempDir& d) {
    d.write("a1.txt", answerFile("34-5", "12-3", 3));
    d.write("a2.txt", answerFile("55555", "12345", kLargeLines));
    // Few bytes, but each short line becomes a record with the long name in front.
    d.write("a3-with-a-rather-long-name-for-an-answer-file.txt", answerFile("5", "1", 20'000));
    d.write("a4.txt", answerFile("55", "12", 9, 4, "/end"));     // ends early: fine
    d.write("b1.txt", test::cp932(test::crlf({"c=1", "x=T"})));  // faulty header
    d.write("b2.txt", answerFile("5", "1", 3));
    d.write("readme.txt", "no answer file");
    for (int i = 0; i < 40; ++i)
      d.write("c" + std::to_string(i) + ".txt", answerFile("55", "21", 30));
    d.write("d1.txt", answerFile("5-5", "1-0", kLargeLines));
  };
  const ExportRun inTurn = exportWith(0, fill);
  const ExportRun ahead = exportWith(3, fill);
  EXPECT_EQ(inTurn.outcome, Outcome::Failed);  // b2.txt vanished
  EXPECT_EQ(ahead.outcome, inTurn.outcome);
  EXPECT_EQ(ahead.exported.size(), inTurn.exported.size());
  EXPECT_TRUE(ahead.exported == inTurn.exported);  // megabytes: not printed when they differ
  EXPECT_EQ(ahead.messages, inTurn.messages);
}

}  // namespace
}  // namespace shukei
