#include "export/Export.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "answers/AnswerFile.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "export/ExportFile.h"
#include "export/ExportSplit.h"
#include "export/RawExport.h"
#include "export/SpareBuffers.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/Defaults.h"
#include "frame/Listing.h"
#include "text/FieldReader.h"
#include "walk/Walk.h"

namespace shukei {
namespace {

// An answer file exported ahead of its turn: how it went, its records in code
// page 932.
struct ExportedFile {
  FileOutcome outcome = FileOutcome::Faulty;
  std::string records;
};

// The export's work on one answer file: its records, and its messages; the export goes on
// after a faulty file.
class ExportWork : public FileWork<ExportedFile> {
 public:
  ExportWork(CommandFrame& frame, RawExport& out)
      : m_frame(frame), m_out(out), m_workers(readAheadWorkers(frame)) {}

  std::optional<ExportedFile> readAhead(const AnswerEntry& entry, MessageList& messages) override {
    ExportedFile done;
    done.records = m_spare.take();
    try {
      RawExport held(std::make_unique<HeldRecords>(done.records, kReadAheadBytes));
      done.outcome = exportFile(messages, entry, held);
      held.commit();
    } catch (const HeldTooMuch&) {
      return std::nullopt;
    }
    return done;
  }

  bool takeTurn(const AnswerEntry& entry, std::optional<ExportedFile> ahead) override {
    FileOutcome outcome = FileOutcome::Good;
    if (!ahead) {
      // A large file is split across the workers; one that cannot be is read whole.
      const std::optional<FileOutcome> split = exportSplit(m_frame, entry, m_out, m_workers);
      outcome = split ? *split : exportFile(m_frame, entry, m_out);
    } else {
      outcome = ahead->outcome;
      m_out.append(ahead->records);
      m_spare.giveBack(std::move(ahead->records));
    }
    m_worst = std::max(m_worst, outcome);
    return true;
  }

  // The worst of the files so far: a failure of the file system outweighs a broken rule.
  Outcome outcome() const {
    return m_worst == FileOutcome::Failed   ? Outcome::Failed
           : m_worst == FileOutcome::Faulty ? Outcome::Faulty
                                            : Outcome::Done;
  }

 private:
  CommandFrame& m_frame;
  RawExport& m_out;
  const unsigned m_workers;
  SpareBuffers m_spare;
  FileOutcome m_worst = FileOutcome::Good;
};

Outcome exportListing(CommandFrame& frame, RawExport& out) {
  ExportWork work(frame, out);
  walkAnswerFiles(frame, work);
  out.commit();
  return work.outcome();
}

}  // namespace

Outcome runExport(CommandFrame& frame) try {
  BusyCaption busy(frame, Command::Export);
  if (!busy.held()) return Outcome::Busy;
  RawExport out(joinPath(frame.workingFolder(), kExportName));
  return exportListing(frame, out);
} catch (...) {
  // A failure of the export's own file is a FileError among them; no run ends in an abort.
  return reportFailure(frame);
}

}  // namespace shukei
