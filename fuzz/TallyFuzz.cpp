// One answer file of arbitrary bytes through the tally and the raw export, in a real folder.
// Findings besides crashes: an answer file that a command changed, a temporary file left
// behind, a command that failed on a folder where nothing of the file system can fail, and
// a tally that accepts a file which the export (checking fewer rules) refuses.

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

Outcome run(const shukei::fuzz::FuzzFolder& folder, Outcome (*command)(shukei::CommandFrame&)) {
  shukei::FolderFrame frame(folder.path());
  const Outcome outcome = command(frame);
  if (outcome != Outcome::Done && outcome != Outcome::Faulty) finding("the command failed");
  if (frame.messages().empty()) finding("an answer file left no message");
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shukei::fuzz::FuzzFolder folder("tally");
  const std::string bytes = shukei::fuzz::bytesOf(data, size);
  folder.clear();
  folder.write("a.txt", bytes);
  const Outcome tally = run(folder, shukei::runTally);
  const Outcome exported = run(folder, shukei::runExport);
  if (tally == Outcome::Done && exported != Outcome::Done) {
    finding("the export refuses a file that the tally accepts");
  }
  if (folder.read("a.txt") != bytes) finding("the answer file was changed");
  const std::vector<std::string> expected{"a.txt", "xdata.csv", "xdata.txt"};
  if (folder.entries() != expected) finding("the folder holds other files than a.txt and the two reports");
  return 0;
}
