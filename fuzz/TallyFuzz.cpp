// One answer file of arbitrary bytes through the tally and the raw export, in a real folder.
// Findings besides crashes: an answer file that a command changed, a temporary file left
// behind, a command that failed on a folder where nothing of the file system can fail, and
// a tally that accepts a file which the export (checking fewer rules) refuses, and a
// report of another shape than the header with one file block, or one lone error row.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "export/Export.h"
#include "frame/CommandFrame.h"
#include "frame/Defaults.h"
#include "tally/Tally.h"

namespace {

using shukei::Outcome;
using shukei::fuzz::finding;

// The frame of one run over the scratch folder, whose listing is known without reading it:
// a.txt alone (the reports the commands write are no answer files). Only the number of
// messages is kept.
class OneFileFrame : public shukei::CommandFrame {
 public:
  OneFileFrame(std::string folder, unsigned workers)
      : m_folder(std::move(folder)), m_workers(workers) {}
  std::string workingFolder() const override { return m_folder; }
  std::size_t entryCount() const override { return 1; }
  void selectEntry(std::size_t /*index*/) override {}
  std::string entryName(std::size_t index) const override { return index == 0 ? "a.txt" : ""; }
  std::optional<unsigned> readAheadWorkers() const override { return m_workers; }
  std::string text(shukei::TextBox box) const override {
    return std::string(m_texts[static_cast<std::size_t>(box)]);
  }
  std::string caption(shukei::Command command) const override {
    return m_captions[static_cast<std::size_t>(command)];
  }
  void setCaption(shukei::Command command, std::string_view caption) override {
    m_captions[static_cast<std::size_t>(command)] = caption;
  }
  void addMessage(std::string_view /*message*/) override { ++m_messages; }
  void removeTopMessage() override { --m_messages; }
  std::size_t messages() const { return m_messages; }

 private:
  std::string m_folder;
  unsigned m_workers;
  std::array<std::string_view, 3> m_texts{shukei::kDefaultReportName, shukei::kDefaultClassListName,
                                          shukei::kDefaultPattern};
  std::array<std::string, 4> m_captions;
  std::size_t m_messages = 0;
};

Outcome run(const shukei::fuzz::FuzzFolder& folder, Outcome (*command)(shukei::CommandFrame&),
            unsigned workers) {
  OneFileFrame frame(folder.path(), workers);
  const Outcome outcome = command(frame);
  if (outcome != Outcome::Done && outcome != Outcome::Faulty) finding("the command failed");
  if (frame.messages() == 0) finding("an answer file left no message");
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
  // The folder holds a.txt and the two reports from the input before (anything else is a
  // finding), which the commands replace: it is not emptied.
  folder.write("a.txt", bytes);
  // Half the inputs go through the read-ahead path, half are read in their turn: both ways
  // must hold.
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
