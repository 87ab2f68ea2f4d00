// Files read ahead of their turn must give the very run that reading each in its turn gives:
// the same report bytes, messages, outcome and selection, whatever mix of small files (read
// ahead) and large ones (read in their turn) the folder holds and wherever the run stops,
// a file gone before its turn too (read ahead, it is opened once for its size and its
// reading; in its turn, by its name).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/FolderFrame.h"
#include "support/TestFiles.h"
#include "tally/Tally.h"

namespace shukei {
namespace {

using test::answerFile;
using test::TempDir;

// Lines enough to make a file too large to be read ahead.
constexpr std::size_t kLargeLines = 50'000;

struct TallyRun {
  Outcome outcome;
  std::string report;
  std::vector<std::string> messages;
  std::size_t selected;
};

// A tally of the folder fill makes, with gone (when not empty) removed once it is listed.
TallyRun tallyWith(unsigned workers, const std::function<void(const TempDir&)>& fill,
                   const std::string& gone) {
  TempDir dir;
  fill(dir);
  FolderFrame frame(dir.str());
  if (!gone.empty()) std::filesystem::remove(dir.path() / gone);
  frame.setReadAheadWorkers(workers);
  const Outcome outcome = runTally(frame);
  std::vector<std::string> messages(frame.messages().begin(), frame.messages().end());
  for (std::string& message : messages) {  // the folders differ, the rest must not
    if (const std::size_t at = message.find(dir.str()); at != std::string::npos) {
      message.replace(at, dir.str().size(), "DIR");
    }
  }
  return {outcome, dir.exists("xdata.csv") ? dir.read("xdata.csv") : std::string(), messages,
          frame.selectedIndex().value_or(0)};
}

TEST(TallyReadAhead, GivesTheSameRunAsReadingEachFileInItsTurn) {
  struct Case {
    const char* name;
    Outcome outcome;
    std::function<void(const TempDir&)> fill;
    std::string gone = {};  // removed once listed
  };
  const Case cases[] = {
      {"small and large files, all good", Outcome::Done,
       [](const TempDir& d) {
         d.write("a1.txt", answerFile("34-5", "12-3", 3));
         d.write("a2.txt", answerFile("55555", "12345", kLargeLines));
         d.write("readme.txt", "no answer file");
         d.write("a3.txt", answerFile("999", "908", 40));
         d.write("b1.txt", answerFile("5-5", "1-0", kLargeLines));
         for (int i = 0; i < 40; ++i) {
           d.write("c" + std::to_string(i) + ".txt", answerFile("55", "21", 30));
         }
       }},
      {"stops at a small faulty file, files after it", Outcome::Faulty,
       [](const TempDir& d) {
         d.write("a1.txt", answerFile("55", "12", 5));
         d.write("a2.txt", answerFile("55", "34", kLargeLines));
         d.write("a3.txt", answerFile("55", "12", 9, 7, "19"));
         for (int i = 0; i < 40; ++i) {
           d.write("b" + std::to_string(i) + ".txt", answerFile("55", "21", 30));
         }
         d.write("c1.txt", answerFile("55", "34", kLargeLines));
       }},
      {"stops at a large faulty file", Outcome::Faulty,
       [](const TempDir& d) {
         d.write("a1.txt", answerFile("55", "12", 5));
         d.write("a2.txt", answerFile("55", "34", kLargeLines, 20'000, "345"));
         d.write("a3.txt", answerFile("55", "12", 5));
       }},
      {"a header fails after another file's pattern", Outcome::Faulty,
       [](const TempDir& d) {
         d.write("a1.txt", answerFile("555-55", "123-45", kLargeLines));
         d.write("a2.txt", test::cp932(test::crlf({"c=1", "x=T", "n=N", "x=5", "1", "/end"})));
       }},
      {"a small file gone before its turn, after good ones", Outcome::Failed,
       [](const TempDir& d) {
         for (int i = 0; i < 20; ++i) {
           d.write("a" + std::to_string(i) + ".txt", answerFile("55", "21", 30));
         }
         d.write("b1.txt", answerFile("55", "12", 5));
         d.write("c1.txt", answerFile("55", "34", kLargeLines));
       },
       "b1.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TallyRun inTurn = tallyWith(0, c.fill, c.gone);
    const TallyRun ahead = tallyWith(3, c.fill, c.gone);
    EXPECT_EQ(inTurn.outcome, c.outcome);
    EXPECT_EQ(ahead.outcome, inTurn.outcome);
    EXPECT_EQ(ahead.report, inTurn.report);
    EXPECT_EQ(ahead.messages, inTurn.messages);
    EXPECT_EQ(ahead.selected, inTurn.selected);
  }
}

}  // namespace
}  // namespace shukei
