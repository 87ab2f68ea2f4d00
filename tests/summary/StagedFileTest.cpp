// A staged output ended by a signal before its commit leaves the previous file and no
// hidden temporary file, as the tally's report and the export do.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "process/PendingFiles.h"
#include "summary/StagedFile.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

namespace shukei {
namespace {

TEST(StagedFile, SignalBeforeTheCommitRemovesTheTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const test::TempDir dir;
    dir.write("xsummary.csv", "previous");
    const test::ChildEnd end = test::inChild([&dir, signal] {
      removePendingFilesOnSignals();
      StagedFile csv((dir.path() / "xsummary.csv").string());
      csv.write("half of the new table");
      csv.finish();
      return std::raise(signal) == 0 ? 0 : 1;
    });
    EXPECT_EQ(end.signal, signal) << end.err;
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"xsummary.csv"});
    EXPECT_EQ(dir.read("xsummary.csv"), "previous");
  }
}

}  // namespace
}  // namespace shukei
