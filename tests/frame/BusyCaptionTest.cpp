/*
 * Checks the guard that marks a command's button as busy: while a BusyCaption holds the button,
 * the caption reads "running", and its destructor puts back the caption it found, after an
 * exception too. A button that already reads "running" is not taken, and the guard that failed to
 * take it leaves it alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/BusyCaption.h"
#include "frame/Defaults.h"
#include "frame/FolderFrame.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

class BusyCaptionTest : public ::testing::Test {
 protected:
  // Declared before m_frame, whose initializer reads this folder's path; members are initialized
  // in the order of declaration.
  test::TempDir m_dir;
  FolderFrame m_frame{m_dir.str()};
};

TEST_F(BusyCaptionTest, ShowsRunningWhileHeldAndRestoresOnlyItsOwnButton) {
  {
    BusyCaption busy(m_frame, Command::Templates);
    EXPECT_TRUE(busy.held());
    EXPECT_EQ("running", m_frame.caption(Command::Templates));
    EXPECT_EQ(kTallyCaption, m_frame.caption(Command::Tally));
    EXPECT_EQ(kExportCaption, m_frame.caption(Command::Export));
  }
  EXPECT_EQ(kTemplatesCaption, m_frame.caption(Command::Templates));
}

TEST_F(BusyCaptionTest, ARunningButtonIsNotTakenAndStaysRunning) {
  m_frame.setCaption(Command::Tally, "running");
  {
    BusyCaption busy(m_frame, Command::Tally);
    EXPECT_FALSE(busy.held());
  }
  EXPECT_EQ("running", m_frame.caption(Command::Tally));
  EXPECT_TRUE(m_frame.messages().empty());

  m_frame.setCaption(Command::Export, "Running");  // only the exact caption means busy
  BusyCaption busy(m_frame, Command::Export);
  EXPECT_TRUE(busy.held());
}

TEST_F(BusyCaptionTest, CaptionComesBackAfterAnException) {
  m_frame.setCaption(Command::Export, "集計db");
  // Unwinding destroys the guard before the macro catches the exception, so the caption is already
  // back at the check below.
  EXPECT_THROW(
      {
        BusyCaption busy(m_frame, Command::Export);
        ASSERT_EQ("running", m_frame.caption(Command::Export));
        throw std::runtime_error("disk gone");
      },
      std::runtime_error);
  EXPECT_EQ("集計db", m_frame.caption(Command::Export));
}

}  // namespace
}  // namespace shukei
