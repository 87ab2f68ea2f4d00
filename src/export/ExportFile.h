#pragma once
// The export of one answer file: its handler, which writes every answer line unchanged as a
// record as the line comes, and how the file went.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "answers/AnswerFile.h"
#include "export/RawExport.h"
#include "frame/CommandFrame.h"
#include "text/TextWriter.h"
#include "walk/AnswerEntries.h"

namespace shukei {

// The export's handler. Only the rules of the file as a whole are checked (the end marker
// and the header prefixes).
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
  void end(long /*lineNumber*/) override { m_ended = true; }
  void fault(const Fault& fault) override { m_broken = fault; }
  const std::optional<Fault>& broken() const { return m_broken; }
  // Whether the walk reached the end marker.
  bool ended() const { return m_ended; }

 private:
  std::string_view m_name;
  RawExport& m_out;
  std::optional<Fault> m_broken;
  bool m_ended = false;
  bool m_inLine = false;  // within the pieces of an answer line
};

// Records held in memory until their turn; more than the most and they are made in their
// turn instead.
struct HeldTooMuch {};

class HeldRecords : public ByteSink {
 public:
  HeldRecords(std::string& records, std::size_t most) : m_records(records), m_most(most) {}
  void write(std::string_view bytes) override {
    if (m_records.size() + bytes.size() > m_most) throw HeldTooMuch{};
    m_records.append(bytes);
  }
  void commit() override {}

 private:
  std::string& m_records;
  std::size_t m_most;
};

// How one answer file went: a file that could not be opened or read is a failure of the
// file system, which the run's outcome tells apart from a broken rule.
enum class FileOutcome { Good, Faulty, Failed };

// Exports one answer file: its name, then its records; on a broken rule its message and
// diagnostic. Its records written before a fault stay.
FileOutcome exportFile(MessageList& messages, const AnswerEntry& entry, RawExport& out);

// The message and diagnostic of the rule broken in the file at path.
void reportExportFault(MessageList& messages, const std::string& path, const Fault& broken);

}  // namespace shukei
