// A reversed question ("[逆]", 1 the good answer) reads right: marked in words wherever its
// share or chart is shown, its positive share of the good answers, and blue always the good
// end, in the page's bars and legend and in the workbook's charts.

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <array>

#include "frame/FolderFrame.h"
#include "summary/Palette.h"
#include "summary/Summary.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

using test::cp932;
using test::crlf;

std::string zipMember(const std::string& path, const char* member) {
  std::string bytes;
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return bytes;
  if (unzLocateFile(zip, member, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    std::array<char, 4096> chunk{};
    int got = 0;
    while ((got = unzReadCurrentFile(zip, chunk.data(), chunk.size())) > 0)
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return bytes;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ReversedQuestionTest, GoodEndHasOneColourOnEveryQuestion) {
  EXPECT_EQ(valueColour(1, 5, true), valueColour(5, 5));
  EXPECT_EQ(valueColour(5, 5, true), valueColour(1, 5));
  EXPECT_EQ(valueRgb(2, 4, true), valueRgb(3, 4));

  test::TempDir dir;
  // Everyone gives 1 to both: the worst answer of question 1, the best of the reversed 2.
  dir.write("a11.txt", cp932(crlf({"c=1年1組", "t=調査", "n=担任", "x=55", "11", "11", "/end"})));
  dir.write("xquestions.txt", cp932(crlf({"楽しいですか", "[逆]疲れていますか"})));
  FolderFrame frame(dir.str());
  EXPECT_EQ(runSummary(frame), Outcome::Done);
  const std::string page = dir.read("xsummary.html");
  EXPECT_GE(count(page, "逆転項目: 小さい数字ほど良い"), 2u);  // its bars and the class page
  const std::size_t second = page.find("id=\"g1-q2\"");
  ASSERT_NE(second, std::string::npos);
  const std::string first =
      page.substr(page.find("id=\"g1-q1\""), second - page.find("id=\"g1-q1\""));
  const std::string reversed = page.substr(second, page.find("</section>", second) - second);
  // A bar of five answers runs from the bad end's colour to the good end's.
  const std::string rule = ".m5{background-image:linear-gradient(90deg," +
                           std::string(valueColour(1, 5)) + " 0 var(--1),";
  EXPECT_NE(page.find(rule), std::string::npos);
  EXPECT_NE(page.find("," + std::string(valueColour(5, 5)) + " 0 100%)}"), std::string::npos);
  // Question 1's bars all red; the reversed question's all blue, its share all good answers.
  EXPECT_NE(first.find("style=\"--1:100%;--2:100%;--3:100%;--4:100%\""), std::string::npos);
  EXPECT_NE(reversed.find("style=\"--1:0%;--2:0%;--3:0%;--4:0%\""), std::string::npos);
  EXPECT_NE(reversed.find("<td>100%\n"), std::string::npos);
  // The class sheet's one chart of every question: the reversed rows' bars in turned colours.
  const std::string book = dir.str() + "/xsummary.xlsx";
  bool turned = false;
  bool marked = false;
  for (int n = 1; n <= 4; ++n) {
    const std::string chart =
        zipMember(book, ("xl/charts/chart" + std::to_string(n) + ".xml").c_str());
    turned = turned || chart.find("<c:dPt>") != std::string::npos;
    marked = marked || chart.find("逆転項目") != std::string::npos;
  }
  EXPECT_TRUE(turned);
  EXPECT_TRUE(marked);
}

}  // namespace
}  // namespace shukei
