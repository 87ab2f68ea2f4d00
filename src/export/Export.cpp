#include "export/Export.h"

#include <optional>

#include "answers/FieldReader.h"
#include "answers/Messages.h"
#include "answers/Rules.h"
#include "answers/Text.h"
#include "export/RawExport.h"
#include "frame/BusyCaption.h"
#include "frame/Defaults.h"
#include "frame/Listing.h"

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
bool exportFile(CommandFrame& frame, const std::string& path, const std::string& name,
                RawExport& out) {
  frame.addMessage(name);
  try {
    FieldReader reader = FieldReader::openFile(path);
    const std::optional<Rule> broken = exportLines(reader, name, out);
    if (!broken) return true;
    frame.addMessage(ruleMessage(*broken, 0));
  } catch (const FileError& error) {
    frame.addMessage(fileFailureMessage(error));
  }
  return false;
}

Outcome exportListing(CommandFrame& frame, RawExport& out) {
  const std::string folder = frame.workingFolder();
  bool faulty = false;
  const std::size_t count = frame.entryCount();
  for (std::size_t i = 0; i < count; ++i) {
    frame.selectEntry(i);
    const std::string listed = frame.selectedName();
    const std::string name = lowerAscii(listed);
    if (!isAnswerFileName(name)) continue;
    // The name is shown and written lower-cased, but opened as listed: on a file system
    // that tells case apart, the lower-cased name may not find the entry.
    if (!exportFile(frame, joinPath(folder, listed), name, out)) faulty = true;
  }
  out.commit();
  return faulty ? Outcome::Faulty : Outcome::Done;
}

}  // namespace

Outcome runExport(CommandFrame& frame) {
  BusyCaption busy(frame, Command::Export);
  if (!busy.held()) return Outcome::Busy;
  try {
    RawExport out(joinPath(frame.workingFolder(), kExportName));
    return exportListing(frame, out);
  } catch (const ExportFailure& failure) {
    frame.addMessage(fileFailureMessage(failure.error));
    return Outcome::Failed;
  }
}

}  // namespace shukei
