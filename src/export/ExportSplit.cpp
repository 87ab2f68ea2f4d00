#include "export/ExportSplit.h"

#include <string>
#include <vector>

#include "answers/AnswerFile.h"
#include "export/SpareBuffers.h"
#include "files/FileError.h"
#include "text/FileParts.h"
#include "walk/ReadAhead.h"

namespace shukei {
namespace {

// The records of a part wait in memory for their turn, at most this many of them; a part
// with more (a long line, many short lines under a long name) is made in its turn instead.
constexpr std::size_t kMostHeld = std::size_t{384} * 1024;

// A part's records, made ahead of their turn, and where the part stopped.
struct PartRecords {
  std::string records;
  long lines = 0;
  bool ended = false;          // at the end marker
  std::optional<Fault> fault;  // the file's end, in the last part, without an end marker
  bool quoted = false;
  bool tooMuch = false;  // its records are to be made in its turn
};

PartRecords exportPart(const CuttableFile& file, off_t begin, off_t end, PartPlace place,
                       const AnswerEntry& entry, SpareBuffers& spare) {
  PartRecords part;
  // A part's records are no fewer bytes than its characters: a long part is not even tried.
  if (static_cast<std::size_t>(end - begin) > kMostHeld) {
    part.tooMuch = true;
    return part;
  }
  part.records = spare.take();
  try {
    RawExport held(std::make_unique<HeldRecords>(part.records, kMostHeld));
    const PartSource* source = nullptr;
    FieldReader reader = partReader(file, begin, end, entry.path, &source);
    ExportHandler handler(entry.lowered, held);
    part.lines = readAnswerRange(reader, handler, place).lines;
    part.ended = handler.ended();
    part.fault = handler.broken();
    part.quoted = source->quoted();
    held.commit();
  } catch (const HeldTooMuch&) {
    part.tooMuch = true;
    part.records = std::string();
  }
  return part;
}

// How the file went, its walk over in a part after `lines` lines: at the end marker, or
// at a fault of the part.
FileOutcome partOutcome(MessageList& messages, const std::string& path, std::optional<Fault> fault,
                        long lines) {
  if (!fault) return FileOutcome::Good;
  fault->line += lines;
  reportExportFault(messages, path, *fault);
  return FileOutcome::Faulty;
}

// The file from begin to its end on this thread, after `lines` lines.
FileOutcome exportRest(MessageList& messages, const CuttableFile& file, off_t begin, long lines,
                       const AnswerEntry& entry, RawExport& out) {
  const PartSource* source = nullptr;
  FieldReader reader = partReader(file, begin, file.size, entry.path, &source);
  ExportHandler handler(entry.lowered, out);
  readAnswerRange(reader, handler, PartPlace::Last);
  return partOutcome(messages, entry.path, handler.broken(), lines);
}

// The parts after the first, their records written in order.
FileOutcome exportParts(MessageList& messages, const CuttableFile& file,
                        const std::vector<off_t>& bounds, long lines, const AnswerEntry& entry,
                        RawExport& out, unsigned workers) {
  const std::size_t parts = bounds.size() - 1;
  SpareBuffers spare;  // before the workers, which use it until they stop
  ReadAhead<PartRecords> ahead(
      parts,
      [&](std::size_t k) {
        const PartPlace place = k + 1 < parts ? PartPlace::Inner : PartPlace::Last;
        return [&, k, place] {
          return exportPart(file, bounds[k], bounds[k + 1], place, entry, spare);
        };
      },
      workers, 2);
  for (std::size_t k = 0; k < parts; ++k) {
    PartRecords part = ahead.take();
    // A double quote may open a field that runs on over the part's end, and a part whose
    // records could not wait was not made: from the part's start, which begins a line, the
    // rest is read in one.
    if ((part.quoted && k + 1 < parts) || part.tooMuch)
      return exportRest(messages, file, bounds[k], lines, entry, out);
    out.append(part.records);
    spare.giveBack(std::move(part.records));
    if (part.ended || part.fault) return partOutcome(messages, entry.path, part.fault, lines);
    lines += part.lines;
  }
  return FileOutcome::Good;  // the last part ends with the file: at its end marker or a fault
}

}  // namespace

std::optional<FileOutcome> exportSplit(MessageList& messages, const AnswerEntry& entry,
                                       RawExport& out, unsigned workers,
                                       const ExportSplitSizes& sizes) {
  if (workers == 0) return std::nullopt;
  bool named = false;
  try {
    const std::optional<CuttableFile> file = openCuttable(entry.path, sizes.least);
    if (!file) return std::nullopt;
    const std::optional<off_t> firstEnd =
        lineStartAfter(*file, static_cast<off_t>(sizes.first), entry.path);
    if (!firstEnd || static_cast<std::size_t>(*firstEnd - file->mark) > kMostHeld) {
      return std::nullopt;
    }
    // The first part is read as a whole file's start, its records held until it is known
    // that the file can be split.
    std::string records;
    std::optional<Fault> broken;
    PartWalk walk;
    bool quoted = false;
    try {
      RawExport held(std::make_unique<HeldRecords>(records, kMostHeld));
      const PartSource* source = nullptr;
      FieldReader reader = partReader(*file, file->mark, *firstEnd, entry.path, &source);
      ExportHandler handler(entry.lowered, held);
      walk = readAnswerStart(reader, handler);
      broken = handler.broken();
      quoted = source->quoted();
      held.commit();
    } catch (const HeldTooMuch&) {
      return std::nullopt;
    }
    if (walk.end == PartEnd::InHeader || (walk.end == PartEnd::AfterHeader && quoted)) {
      return std::nullopt;
    }
    messages.addMessage(entry.lowered);
    named = true;
    out.append(records);
    if (walk.end == PartEnd::Finished) return partOutcome(messages, entry.path, broken, 0);
    const std::vector<off_t> bounds = partBounds(*file, *firstEnd, sizes.part, entry.path);
    return exportParts(messages, *file, bounds, walk.lines, entry, out, workers);
  } catch (const FileError& error) {
    // A failure of the export's own file ends the run, at the command's one catch.
    if (error.path() != entry.path) throw;
    if (!named) messages.addMessage(entry.lowered);
    messages.addMessage(fileFailureMessage(error));
    return FileOutcome::Failed;
  }
}

}  // namespace shukei
