#include "export/ExportFile.h"

#include "answers/Diagnostic.h"
#include "answers/Messages.h"
#include "files/FileError.h"
#include "text/FieldReader.h"

namespace shukei {

// Exports one answer file. Its records written before a fault stay.
FileOutcome exportFile(MessageList& messages, const AnswerEntry& entry, RawExport& out) {
  messages.addMessage(entry.lowered);
  try {
    FieldReader reader = FieldReader::openFile(entry.path);
    ExportHandler handler(entry.lowered, out);
    readAnswerFile(reader, handler);
    const std::optional<Fault>& broken = handler.broken();
    if (!broken) return FileOutcome::Good;
    reportExportFault(messages, entry.path, *broken);
    return FileOutcome::Faulty;
  } catch (const FileError& error) {
    // A failure of the export's own file ends the run, at the command's one catch.
    if (error.path() != entry.path) throw;
    messages.addMessage(fileFailureMessage(error));
    return FileOutcome::Failed;
  }
}

void reportExportFault(MessageList& messages, const std::string& path, const Fault& broken) {
  messages.addMessage(ruleMessage(broken.rule, 0));
  messages.addDiagnostic(diagnosticLine(path, broken));
}

}  // namespace shukei
