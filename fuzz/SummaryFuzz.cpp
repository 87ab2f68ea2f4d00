// One answer file of arbitrary bytes read by the summary and by the tally, in memory. The
// summary must find it faulty exactly when the tally does, with the same words; for a good
// file its counts must be the tally's at every question and add up to its answer lines.
// Then the workbook of a survey of that file, with the same bytes as its question file, must
// open: every zip member inflates and every XML member is well-formed (parsed by expat),
// whatever the texts hold. The workbook is written as the program writes it, but for its
// scratch files (in memory) and its members' level (stored), and read back once, by itself.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzFolder.h"
#include "files/FileError.h"
#include "files/ReplacedFile.h"
#include "report/Collect.h"
#include "report/Questions.h"
#include "report/SurveyReport.h"
#include "summary/SummaryWorkbook.h"
#include "tally/TallyFile.h"
#include "text/FieldReader.h"
#include "xlsx/MemberDeflation.h"
#include "xlsx/ScratchInMemory.h"
#include "xlsx/WorkbookCheck.h"

namespace {

using shukei::fuzz::finding;

// The message list of one file's reading: only the newest entry matters here.
class LastMessage : public shukei::MessageList {
 public:
  void addMessage(std::string_view message) override { m_last = message; }
  void removeTopMessage() override {}
  const std::string& last() const { return m_last; }

 private:
  std::string m_last;
};

void compareCounts(const shukei::SurveyFile& file, const shukei::FileState& tallied) {
  for (std::size_t q = 0; q < file.counts.size(); ++q) {
    std::int64_t lines = 0;
    for (int v = 0; v <= 9; ++v) {
      const std::int64_t count = file.counts[q][static_cast<std::size_t>(v)];
      lines += count;
      if (v > 0 &&
          count != tallied.stats.at(static_cast<int>(q) + 1)[static_cast<std::size_t>(v)]) {
        finding("the summary counts another number of an answer than the tally");
      }
    }
    if (lines != file.respondents) finding("the counts of a question miss answer lines");
  }
}

// The lines of bytes, as the question file gives them, at most a few.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size() && lines.size() < 4) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    lines.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

void expectWorkbookOpens(const shukei::SurveyFile& file, const std::string& bytes) {
  static const shukei::fuzz::FuzzFolder folder("summary-workbook");
  shukei::Survey survey;
  survey.questions = shukei::questionsOf(linesOf(bytes));
  survey.add(file);
  const shukei::SurveyReport report = shukei::reportOf(survey);
  std::optional<shukei::ReplacedFile> out;
  try {
    out.emplace(folder.path() + "/x.xlsx", shukei::ReplacedFile::Placing::Replace);
    // A workbook of one file is small: its scratch files would cost more than its parts.
    const shukei::ScratchInMemory scratch;
    // The workbook reads itself back as it closes; made whole, that reading is the check
    // (every member inflates to its checksum, every XML member is parsed by expat), and the
    // workbook need not be read a second time here.
    const shukei::WholeReadBack whole;
    // Its members stored, not deflated: the read-back still inflates them through the same
    // deflate streams, checksums and raw members, and zlib's search for matches, no code of
    // ours, took a tenth of the time.
    const shukei::StoredMembers stored;
    shukei::writeSummaryWorkbook(report, *out, folder.path(), shukei::WorkbookWays{});
  } catch (const shukei::FileError& error) {
    // Which member, when the reading found one broken: read again, only now.
    const auto broken =
        out ? shukei::brokenWorkbookMember(out->temporaryPath(), shukei::XmlReading::Whole)
            : std::nullopt;
    if (broken && !broken->empty()) {
      finding("the workbook does not open: its member " + *broken + " is no well-formed XML");
    }
    finding(std::string("the workbook cannot be written: ") + error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = shukei::fuzz::bytesOf(data, size);
  shukei::FieldReader forSummary = shukei::FieldReader::fromBytes(bytes);
  const shukei::SurveyFile file = shukei::readSurveyFile(forSummary, "a.txt");

  shukei::FieldReader forTally = shukei::FieldReader::fromBytes(bytes);
  shukei::RunState run;
  shukei::FileState tallied;
  tallied.reset("a.txt");
  LastMessage messages;
  shukei::readTallyFile(forTally, "a.txt", run, tallied, messages);

  if (tallied.failed != file.fault.has_value()) {
    finding("the summary and the tally disagree on whether the file is faulty");
  }
  if (file.fault && file.fault->message != messages.last()) {
    finding("the summary gives other words for the fault than the tally");
  }
  if (!file.fault) compareCounts(file, tallied);
  expectWorkbookOpens(file, bytes);
  return 0;
}
