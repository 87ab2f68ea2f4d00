// The question file's lines as questions: labels lines in their forms, reversed questions,
// and labels that hold for the questions after them.

#include <gtest/gtest.h>

#include "report/Questions.h"

namespace shukei {
namespace {

using Labels = std::vector<std::string>;

TEST(QuestionsTest, LabelsLinesInTheirForms) {
  const struct {
    const char* line;
    std::optional<Labels> labels;
  } cases[] = {
      {"選択肢: 1=いいえ, 2=はい", Labels{"いいえ", "はい"}},
      {"選択肢：１＝あてはまらない、２＝あまり、３＝ややあてはまる，４＝あてはまる",
       Labels{"あてはまらない", "あまり", "ややあてはまる", "あてはまる"}},
      {"  選択肢 : 1 = 低い ,  5 = 高い ", Labels{"低い", "", "", "", "高い"}},
      {"選択肢: 2=ふつう, x, 9", Labels{"", "ふつう"}},  // what is no "N=label" gives none
      // The digits' edges: 1 to 9 and １ to ９ are values, 0, ０, ":" and "：" none.
      {"選択肢: 9=最高", Labels{"", "", "", "", "", "", "", "", "最高"}},
      {"選択肢: ９=最高, 1=a", Labels{"a", "", "", "", "", "", "", "", "最高"}},
      {"選択肢: 0=a, :=b, ０=c, ：=d, =e", Labels{}},
      {"選択肢: １=a", Labels{"a"}},
      // Full-width spaces trimmed at the end of a label too.
      {"選択肢: 1=a　, 2=bc　　", Labels{"a", "bc"}},
      {"選択肢は何ですか", std::nullopt},  // a question that starts so
      {"好きな選択肢: 1=a", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(labelsLine(c.line), c.labels);
  }
}

TEST(QuestionsTest, LabelsHoldForTheQuestionsAfterThemAndReversedAreMarked) {
  const std::vector<Question> questions =
      questionsOf({"朝ごはんを食べる", "選択肢: 1=いいえ, 2=はい", "[逆]忘れ物をする",
                   "［逆］遅刻する", "選択肢: 1=低い, 3=高い", "自信がある", " [逆] 眠い"});
  ASSERT_EQ(questions.size(), 5u);
  EXPECT_EQ(questions[0].text, "朝ごはんを食べる");
  EXPECT_TRUE(questions[0].labels.empty());
  EXPECT_FALSE(questions[0].reversed);
  EXPECT_EQ(questions[1].text, "[逆]忘れ物をする");
  EXPECT_TRUE(questions[1].reversed);
  EXPECT_EQ(questions[1].labels, (Labels{"いいえ", "はい"}));
  EXPECT_TRUE(questions[2].reversed);
  EXPECT_EQ(questions[3].labels, (Labels{"低い", "", "高い"}));
  EXPECT_FALSE(questions[3].reversed);
  EXPECT_TRUE(questions[4].reversed);
}

}  // namespace
}  // namespace shukei
