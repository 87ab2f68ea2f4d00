#include "export/Export.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "answers/AnswerEntries.h"
#include "answers/FieldReader.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "answers/Text.h"
#include "export/RawExport.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
#include "frame/Defaults.h"
#include "frame/Listing.h"
#include "frame/MessageLog.h"
#include "frame/ReadAhead.h"

namespace shukei {
namespace {

constexpr int kFirstAnswerLine = 5;

// Exports the answer lines of one file up to its end marker; gives the first broken rule.
// Only the end marker and the header prefixes are checked: the answers go out unchanged.
std::optional<Rule> exportLines(FieldReader& reader, std::string_view name, RawExport& out) {
  int line = 0;  // stops at the first answer line: from there on only "header or not" matters
  for (;;) {
    if (reader.atEnd()) return Rule::NoEndMarker;
    const std::string_view field = reader.readField();
    if (line < kFirstAnswerLine) ++line;
    if (isEndMarker(field)) {
      return line < kFirstAnswerLine ? std::optional<Rule>(Rule::NoData) : std::nullopt;
    }
    if (line < kFirstAnswerLine) {
      if (!testHeader(field, line)) return headerRule(line);
      continue;
    }
    out.record(name, field);
  }
}

// Exports one answer file; false when it was reported faulty or could not be read. Its
// records written before a fault stay.
bool exportFile(MessageList& messages, const std::string& path, const std::string& name,
                RawExport& out) {
  messages.addMessage(name);
  try {
    FieldReader reader = FieldReader::openFile(path);
    const std::optional<Rule> broken = exportLines(reader, name, out);
    if (!broken) return true;
    messages.addMessage(ruleMessage(*broken, 0));
  } catch (const FileError& error) {
    messages.addMessage(fileFailureMessage(error));
  }
  return false;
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

// An answer file exported ahead of its turn: its records in code page 932, its messages.
struct ExportedFile {
  bool deferred = false;  // too large to hold back: exported in its turn
  bool good = false;
  MessageLog messages;
  std::string records;

  static ExportedFile inTurn() {
    ExportedFile done;
    done.deferred = true;
    return done;
  }
};

ExportedFile exportAhead(const std::string& path, const std::string& name, SpareBuffers& spare) {
  if (!fitsReadAhead(path)) return ExportedFile::inTurn();
  ExportedFile done;
  done.records = spare.take();
  try {
    RawExport held(std::make_unique<HeldRecords>(done.records));
    done.good = exportFile(done.messages, path, name, held);
    held.commit();
  } catch (const HeldTooMuch&) {
    done = ExportedFile::inTurn();
  }
  return done;
}

Outcome exportListing(CommandFrame& frame, RawExport& out) {
  const std::string folder = frame.workingFolder();
  const std::vector<AnswerEntry> entries = answerEntries(frame);
  // The name is shown and written lower-cased, but opened as listed: on a file system
  // that tells case apart, the lower-cased name may not find the entry.
  SpareBuffers spare;
  ReadAhead<ExportedFile> ahead(entries.size(), [&folder, &entries, &spare](std::size_t k) {
    return exportAhead(joinPath(folder, entries[k].listed), lowerAscii(entries[k].listed), spare);
  });
  bool faulty = false;
  const std::size_t count = frame.entryCount();
  auto next = entries.begin();
  for (std::size_t i = 0; i < count; ++i) {
    frame.selectEntry(i);
    if (next == entries.end() || next->index != i) continue;
    ExportedFile done = ahead.readsAhead() ? ahead.take() : ExportedFile::inTurn();
    if (done.deferred) {
      done.good = exportFile(frame, joinPath(folder, next->listed), lowerAscii(next->listed), out);
    } else {
      done.messages.replayInto(frame);
      out.append(done.records);
      spare.giveBack(std::move(done.records));
    }
    if (!done.good) faulty = true;
    ++next;
  }
  out.commit();
  return faulty ? Outcome::Faulty : Outcome::Done;
}

}  // namespace

Outcome runExport(CommandFrame& frame) try {
  BusyCaption busy(frame, Command::Export);
  if (!busy.held()) return Outcome::Busy;
  try {
    RawExport out(joinPath(frame.workingFolder(), kExportName));
    return exportListing(frame, out);
  } catch (const ExportFailure& failure) {
    frame.addMessage(fileFailureMessage(failure.error));
    return Outcome::Failed;
  }
} catch (...) {
  return reportFailure(frame);  // no run ends in an abort, whatever failed
}

}  // namespace shukei
