// A file's fault, kept out of line, copies and moves as an optional one would: a copy is a
// fault of its own, a file without one stays without.

#include <gtest/gtest.h>

#include <utility>

#include "report/SurveyModel.h"

namespace shukei {
namespace {

TEST(SurveyModelTest, AFaultCopiesAndMovesAsAValue) {
  SurveyFile faulty;
  faulty.fault = FileFault{"broken", 6, 2, "x", false};
  SurveyFile copy = faulty;
  ASSERT_TRUE(copy.fault.has_value());
  copy.fault->message = "changed";
  EXPECT_EQ(faulty.fault->message, "broken");
  EXPECT_EQ((*copy.fault).line, 6);

  const SurveyFile good;
  copy = good;
  EXPECT_FALSE(copy.fault);
  copy = faulty;
  EXPECT_EQ(copy.fault->character, "x");

  const SurveyFile moved = std::move(copy);
  ASSERT_TRUE(moved.fault);
  EXPECT_EQ(moved.fault->question, 2);
}

}  // namespace
}  // namespace shukei
