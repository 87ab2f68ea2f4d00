// Reading answer files for the summary: each broken rule with the tally's own words for the
// same file, the line, digit position and character where it broke; a good file's counts;
// and a walk of the listing that goes on past a faulty or unreadable file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frame/FolderFrame.h"
#include "report/Collect.h"
#include "summary/SummaryFixture.h"
#include "tally/Tally.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;

struct FaultCase {
  const char* name;
  std::string bytes;
  const char* message;
  long line;
  int question;
  const char* character;
};

std::string head(std::string_view pattern) {
  return cp932(crlf({"c=1-1", "t=調査", "n=山田", std::string("x=") + std::string(pattern)}));
}

const FaultCase kFaults[] = {
    {"empty file", "", "\"/end\" が 見つかりません", 1, 0, ""},
    {"no end marker", head("55") + "12\r\n", "\"/end\" が 見つかりません", 6, 0, ""},
    {"end marker in the header", cp932(crlf({"c=1", "t=x", "/end"})), "データがありません", 3, 0,
     ""},
    {"line 2 without t=", cp932(crlf({"c=1", "title", "n=a", "x=5", "/end"})),
     "2行目に \"t=\" が 見つかりません", 2, 0, ""},
    {"letter in the pattern", head("55-8X") + "/end\r\n", "MAX の設定が正しくありません", 4, 4,
     "X"},
    {"full-width digit in the pattern", head("5５5") + "/end\r\n", "MAX の設定が正しくありません",
     4, 2, "５"},
    {"answer above the maximum", head("55-5") + crlf({"126", "/end"}),
     "予期せぬ文字が使われています", 5, 3, "6"},
    {"full-width digit answer", head("55-5") + cp932(crlf({"1２3", "/end"})),
     "予期せぬ文字が使われています", 5, 2, "２"},
    {"too long", head("55-5") + crlf({"12-34", "/end"}), "文字数が多すぎます。  j=5", 5, 4, "4"},
    {"answer above the maximum at the first position", head("55") + crlf({"62", "/end"}),
     "予期せぬ文字が使われています", 5, 1, "6"},
    {"too short on the second line", head("55-5") + crlf({"123", "12", "/end"}),
     "文字数が不足です。  j=6", 6, 3, ""},
};

TEST(CollectTest, FaultsCarryTheTallysWordsAndWhereTheyBroke) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    FieldReader reader = FieldReader::fromBytes(c.bytes);
    const SurveyFile file = readSurveyFile(reader, "a1.txt");
    ASSERT_TRUE(file.fault);
    EXPECT_EQ(file.fault->message, c.message);
    EXPECT_EQ(file.fault->line, c.line);
    EXPECT_EQ(file.fault->question, c.question);
    EXPECT_EQ(file.fault->character, c.character);
    EXPECT_TRUE(file.counts.empty());

    // The tally of the same file names the same rule with the same words.
    test::TempDir dir;
    dir.write("a1.txt", c.bytes);
    FolderFrame frame(dir.str());
    ASSERT_EQ(runTally(frame), Outcome::Faulty);
    const auto& messages = frame.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end());
  }
}

TEST(CollectTest, GoodFileKeepsHeaderValuesAndCounts) {
  FieldReader reader = FieldReader::fromBytes(head("34-5") + crlf({"12-3", "30-5", "/end", "x"}));
  const SurveyFile file = readSurveyFile(reader, "a1.txt");
  EXPECT_FALSE(file.fault);
  EXPECT_EQ(file.className, "1-1");
  EXPECT_EQ(file.pattern, "34-5");
  EXPECT_EQ(file.respondents, 2);
  EXPECT_EQ(file.maxima, (std::vector<std::uint8_t>{3, 4, 5}));
  ASSERT_EQ(file.counts.size(), 3u);
  EXPECT_EQ(file.counts[1], (ValueCounts{1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));  // "2" and a "0"
  EXPECT_EQ(file.counts[2], (ValueCounts{0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
}

// A line of 0 only (a sheet handed in blank, or the template's zero row) is no respondent
// and no one's "no answer"; a 0 beside an answer still is.
TEST(CollectTest, BlankSheetsAreCountedApart) {
  FieldReader reader =
      FieldReader::fromBytes(head("55-5") + crlf({"000", "12-0", "0 0 0", "00-0", "/end"}));
  const SurveyFile file = readSurveyFile(reader, "a1.txt");
  ASSERT_FALSE(file.fault);
  EXPECT_EQ(file.respondents, 1);
  EXPECT_EQ(file.blank, 3);
  EXPECT_EQ(file.counts[0], (ValueCounts{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(file.counts[2], (ValueCounts{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CollectTest, TxtFilesNoCommandReadsAreNoted) {
  test::TempDir dir;
  dir.write("1年2組.txt", "c=1年2組\r\n");
  dir.write("a1.txt", cp932(crlf({"c=1", "t=t", "n=n", "x=5", "3", "/end"})));
  dir.write("xquestions.txt", "q\r\n");  // the system's own
  dir.write("Notes.TXT", "");
  dir.write("readme.md", "");
  dir.write(".hidden.txt", "");
  dir.write("xnotes.txt", "");  // named like the system's own
  FolderFrame frame(dir.str());
  const Survey survey = collectSurvey(frame);
  std::vector<std::string> ignored;
  std::vector<bool> systemInitial;
  for (const IgnoredFile& file : survey.ignored) {
    ignored.push_back(file.name);
    systemInitial.push_back(file.systemInitial);
  }
  EXPECT_EQ(ignored, (std::vector<std::string>{"1年2組.txt", "notes.txt", "xnotes.txt"}));
  EXPECT_EQ(systemInitial, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(survey.files.size(), 1u);
}

TEST(CollectTest, IgnoredNamesAreTxtFilesOfNoOnesAnswers) {
  const struct {
    const char* name;
    bool ignored;
  } cases[] = {
      {"notes.txt", true}, {"1.txt", true}, {"a1.txt", false},        {"xnotes.txt", true},
      {".txt", false},     {"txt", false},  {"notes.txt.bak", false}, {"notes.tx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isIgnoredName(c.name), c.ignored);
  }
}

TEST(CollectTest, WalkGoesOnPastFaultyFilesInListingOrder) {
  test::TempDir dir;
  test::writeSmallSurvey(dir);
  FolderFrame frame(dir.str());
  const Survey survey = collectSurvey(frame);
  ASSERT_EQ(survey.files.size(), 4u);
  EXPECT_EQ(survey.files[2].name, "c1.txt");
  EXPECT_TRUE(survey.files[2].fault);
  EXPECT_EQ(survey.files[2].group, 0u);
  EXPECT_EQ(survey.files[3].group, 2u);
  ASSERT_EQ(survey.groups.size(), 2u);
  EXPECT_EQ(survey.groups[0].files, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(frame.selectedIndex(), std::optional<std::size_t>(4));  // the listing's last entry
  EXPECT_TRUE(frame.messages().empty());
}

// Generated files of header-like and answer-like lines: the summary finds a file faulty
// exactly when the tally does, with the same words.
TEST(CollectTest, AgreesWithTheTallyOnGeneratedFiles) {
  const std::vector<std::string> pieces{
      "c=1", "t=t", "n=n",  "x=55-5", "x=5x",      "x=", "123",  "12",  "1-2-3",
      "126", "000", "/end", "1,2",    "\"c=a,b\"", "",   "１23", "C=2", "1234"};
  std::mt19937 random(20261218);
  test::TempDir dir;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines{"c=1", "t=t", "n=n"};
    const std::size_t count = random() % 7;
    for (std::size_t k = 0; k < count; ++k) lines.push_back(pieces[random() % pieces.size()]);
    std::string bytes;
    for (std::size_t k = random() % 3; k < lines.size(); ++k) bytes += lines[k] + "\r\n";
    SCOPED_TRACE(bytes);
    dir.write("a1.txt", cp932(bytes));
    FieldReader reader = FieldReader::fromBytes(cp932(bytes));
    const SurveyFile file = readSurveyFile(reader, "a1.txt");
    FolderFrame frame(dir.str());
    const Outcome tally = runTally(frame);
    ASSERT_EQ(tally == Outcome::Faulty, file.fault.has_value());
    if (file.fault) {
      EXPECT_EQ(frame.messages()[1], file.fault->message);  // under the closing message
    }
  }
}

// A file that cannot be opened is a faulty class of the file system's making, at no line.
TEST(CollectTest, AFileThatCannotBeOpenedIsUnreadable) {
  test::TempDir dir;
  dir.write("a1.txt", cp932(crlf({"c=1", "t=t", "n=n", "x=5", "3", "/end"})));
  const std::filesystem::path gone = dir.write("a2.txt", "");
  FolderFrame frame(dir.str());
  std::filesystem::remove(gone);  // listed, then gone before it is read
  const Survey survey = collectSurvey(frame);
  ASSERT_EQ(survey.files.size(), 2u);
  EXPECT_FALSE(survey.files[0].fault);
  ASSERT_TRUE(survey.files[1].fault);
  EXPECT_EQ(survey.files[1].name, "a2.txt");
  EXPECT_TRUE(survey.files[1].fault->unreadable);
  EXPECT_EQ(survey.files[1].fault->line, 0);
  EXPECT_EQ(survey.files[1].fault->question, 0);
  EXPECT_TRUE(survey.anyUnreadable());
}

// Files read ahead of their turn (the small ones, from the descriptor the walk opened to
// learn their size) must give the survey that reading each in its turn gives: the same
// figures, faults and diagnostic lines, a large file and a file gone before its turn among
// them.
TEST(CollectTest, ReadingAheadGivesTheSameSurveyAsReadingEachFileInItsTurn) {
  struct Collected {
    std::vector<std::string> files;
    std::vector<FileCounts> counts;
    std::vector<std::string> diagnostics;
  };
  const auto collectWith = [](unsigned workers) {
    test::TempDir dir;
    dir.write("a1.txt", test::answerFile("34-5", "12-3", 3));
    dir.write("a2.txt", test::answerFile("55555", "12345", 50'000));  // read in its turn
    dir.write("a3.txt", test::answerFile("55", "12", 9, 7, "19"));
    dir.write("a4.txt", test::answerFile("55", "34", 50'000, 20'000, "345"));
    for (std::size_t i = 0; i < 30; ++i) {
      dir.write("b" + std::to_string(i) + ".txt", test::answerFile("55", "21", 30 + i));
    }
    dir.write("c1.txt", test::answerFile("5-5", "0-0", 4));
    const std::filesystem::path gone = dir.write("c2.txt", test::answerFile("55", "12", 5));
    FolderFrame frame(dir.str());
    std::filesystem::remove(gone);
    frame.setReadAheadWorkers(workers);
    const auto inDir = [&dir](std::string_view text) {
      std::string shown(text);
      if (const std::size_t at = shown.find(dir.str()); at != std::string::npos) {
        shown.replace(at, dir.str().size(), "DIR");  // the folders differ, the rest must not
      }
      return shown;
    };
    Collected collected;
    frame.onDiagnostic([&collected, &inDir](std::string_view line) {
      collected.diagnostics.push_back(inDir(line));
    });
    const Survey survey = collectSurvey(frame);
    for (const SurveyFile& file : survey.files) {
      std::string shown = file.name + "|" + file.className + "|" + file.title + "|" + file.teacher +
                          "|" + file.pattern + "|" + std::to_string(file.respondents) + "|" +
                          std::to_string(file.blank) + "|" + std::to_string(file.listed) + "|" +
                          std::to_string(file.group);
      if (file.fault) {
        shown += "|" + inDir(file.fault->message) + "|" + std::to_string(file.fault->line) + "|" +
                 std::to_string(file.fault->question) + "|" + file.fault->character + "|" +
                 (file.fault->unreadable ? "unreadable" : "");
      }
      collected.files.push_back(shown);
      collected.counts.push_back(file.counts);
    }
    return collected;
  };
  const Collected inTurn = collectWith(0);
  const Collected ahead = collectWith(3);
  ASSERT_EQ(inTurn.files.size(), 36u);
  ASSERT_EQ(ahead.files.size(), inTurn.files.size());
  for (std::size_t i = 0; i < inTurn.files.size(); ++i) {
    EXPECT_EQ(ahead.files[i], inTurn.files[i]);
    EXPECT_TRUE(ahead.counts[i] == inTurn.counts[i]) << inTurn.files[i];
  }
  EXPECT_EQ(ahead.diagnostics, inTurn.diagnostics);
  EXPECT_EQ(inTurn.diagnostics.size(), 2u);  // a3.txt and a4.txt
}

}  // namespace
}  // namespace shukei
