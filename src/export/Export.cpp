#include "export/Export.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "answers/AnswerFile.h"
#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "export/RawExport.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/Defaults.h"
#include "frame/Listing.h"
#include "text/FieldReader.h"
#include "walk/Walk.h"

namespace shukei {
namespace {

// The export's handler: every answer line goes out unchanged as a record, written as the
// line comes. Only the rules of the file as a whole are checked (the end marker and the
// header prefixes).
class ExportHandler : public AnswerHandler {
 public:
  ExportHandler(std::string_view name, RawExport& out) : m_name(name), m_out(out) {}
  std::optional<Stop> answerPiece(long /*lineNumber*/, std::string_view piece, bool last) override {
    if (!m_inLine) m_out.beginRecord(m_name);
    m_out.recordPiece(piece);
    if (last) m_out.endRecord();
    m_inLine = !last;
    return std::nullopt;
  }
  void fault(const Fault& fault) override { m_broken = fault; }
  const std::optional<Fault>& broken() const { return m_broken; }

 private:
  std::string_view m_name;
  RawExport& m_out;
  std::optional<Fault> m_broken;
  bool m_inLine = false;  // within the pieces of an answer line
};

// How one answer file went: a file that could not be opened or read is a failure of the
// file system, which the run's outcome tells apart from a broken rule.
enum class FileOutcome { Good, Faulty, Failed };

// Exports one answer file. Its records written before a fault stay.
FileOutcome exportFile(MessageList& messages, const AnswerEntry& entry, RawExport& out) {
  messages.addMessage(entry.lowered);
  try {
    FieldReader reader = FieldReader::openFile(entry.path);
    ExportHandler handler(entry.lowered, out);
    readAnswerFile(reader, handler);
    const std::optional<Fault>& broken = handler.broken();
    if (!broken) return FileOutcome::Good;
    messages.addMessage(ruleMessage(broken->rule, 0));
    messages.addDiagnostic(diagnosticLine(entry.path, *broken));
    return FileOutcome::Faulty;
  } catch (const FileError& error) {
    // A failure of the export's own file ends the run, at the command's one catch.
    if (error.path() != entry.path) throw;
    messages.addMessage(fileFailureMessage(error));
    return FileOutcome::Failed;
  }
}

// Records held in memory while a file is exported ahead of its turn; more than
// kReadAheadBytes and the file is exported in its turn instead.
struct HeldTooMuch {};

class HeldRecords : public ByteSink {
 public:
  explicit HeldRecords(std::string& records) : m_records(records) {}
  void write(std::string_view bytes) override {
    if (m_records.size() + bytes.size() > kReadAheadBytes) throw HeldTooMuch{};
    m_records.append(bytes);
  }
  void commit() override {}

 private:
  std::string& m_records;
};

// Record buffers given back once written, so that a worker reuses the memory of a file
// before instead of asking the allocator afresh for every file.
class SpareBuffers {
 public:
  std::string take() {
    const std::lock_guard lock(m_mutex);
    if (m_spare.empty()) return {};
    std::string buffer = std::move(m_spare.back());
    m_spare.pop_back();
    buffer.clear();
    return buffer;
  }
  void giveBack(std::string buffer) {
    const std::lock_guard lock(m_mutex);
    if (m_spare.size() < kMostSpare) m_spare.push_back(std::move(buffer));
  }

 private:
  static constexpr std::size_t kMostSpare = 8;
  std::mutex m_mutex;
  std::vector<std::string> m_spare;
};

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
  ExportWork(CommandFrame& frame, RawExport& out) : m_frame(frame), m_out(out) {}

  std::optional<ExportedFile> readAhead(const AnswerEntry& entry, MessageList& messages) override {
    ExportedFile done;
    done.records = m_spare.take();
    try {
      RawExport held(std::make_unique<HeldRecords>(done.records));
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
      outcome = exportFile(m_frame, entry, m_out);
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
