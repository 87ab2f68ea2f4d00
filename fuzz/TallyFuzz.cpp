// One answer file of arbitrary bytes through the tally and the raw export, in a real folder.
// Findings besides crashes: an answer file that a command changed, a temporary file left
// behind, a command that failed on a folder where nothing of the file system can fail, and
// a tally that accepts a file which the export (checking fewer rules) refuses, and a
// report of another shape than the header with one file block, or one lone error row.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "export/Export.h"
#include "frame/FolderFrame.h"
#include "tally/Tally.h"

namespace {

using shukei::Outcome;
using shukei::fuzz::finding;

Outcome run(const shukei::fuzz::FuzzFolder& folder, Outcome (*command)(shukei::CommandFrame&),
            unsigned workers) {
  shukei::FolderFrame frame(folder.path());
  frame.setReadAheadWorkers(workers);
  const Outcome outcome = command(frame);
  if (outcome != Outcome::Done && outcome != Outcome::Faulty) finding("the command failed");
  if (frame.messages().empty()) finding("an answer file left no message");
  return outcome;
}

// The report of a run over one answer file: the header and the 14 lines of its block, or
// its error row alone. A quoted header value may carry line ends into the report, so the
// lines are only counted for files without a double quote.
void checkReportShape(const std::string& report, const std::string& answers, Outcome tally) {
  if (answers.find('"') != std::string::npos) return;
  std::size_t lines = 0;
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2)) {
    ++lines;
  }
  if (report.empty() || !report.ends_with("\r\n"))
    finding("the report does not end with a line end");
  if (lines != (tally == Outcome::Done ? 15u : 1u))
    finding("the report has another number of lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shukei::fuzz::FuzzFolder folder("tally");
  const std::string bytes = shukei::fuzz::bytesOf(data, size);
  folder.clear();
  folder.write("a.txt", bytes);
  // Half the inputs go through a worker that reads the file ahead, half are read in their
  // turn: both ways must hold, and starting a thread for every input would slow the rest.
  const auto workers = static_cast<unsigned>(size % 2);
  const Outcome tally = run(folder, shukei::runTally, workers);
  const Outcome exported = run(folder, shukei::runExport, workers);
  if (tally == Outcome::Done && exported != Outcome::Done) {
    finding("the export refuses a file that the tally accepts");
  }
  checkReportShape(folder.read("xdata.csv"), bytes, tally);
  if (folder.read("a.txt") != bytes) finding("the answer file was changed");
  const std::vector<std::string> expected{"a.txt", "xdata.csv", "xdata.txt"};
  if (folder.entries() != expected)
    finding("the folder holds other files than a.txt and the two reports");
  return 0;
}
