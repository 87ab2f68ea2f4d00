#include "templates/Templates.h"

#include "frame/BusyCaption.h"
#include "frame/FileError.h"
#include "frame/Listing.h"
#include "templates/ClassList.h"
#include "templates/TemplateFile.h"
#include "templates/TemplateMessages.h"

namespace shukei {
namespace {

struct Run {
  CommandFrame& frame;
  std::string folder;
  std::string pattern;
  std::string zero;
};

TemplateNote makeTemplate(const Run& run, const ClassRecord& record, std::string& reason) {
  const Target target = checkTarget(run.folder, record.fileName);
  switch (target.state) {
    case TargetState::Exists:
      return TemplateNote::Exists;
    case TargetState::Outside:
      return TemplateNote::Outside;
    case TargetState::Uncheckable:
      reason = failureReason(target.errorNumber);
      return TemplateNote::Uncheckable;
    case TargetState::ControlCharacter:
      return TemplateNote::ControlCharacter;
    case TargetState::Missing:
      break;
  }
  return writeTemplate(target, record, run.pattern, run.zero) ? TemplateNote::Created
                                                              : TemplateNote::Exists;
}

Outcome readClassList(const Run& run, const std::string& listName) {
  ClassList list(joinPath(run.folder, listName));
  ClassRecord record;
  std::string reason;
  while (!list.atEnd()) {
    if (!list.read(record)) {
      run.frame.addMessage(incompleteListMessage(listName));
      return Outcome::Failed;
    }
    const TemplateNote note = makeTemplate(run, record, reason);
    run.frame.addMessage(templateMessage(record.fileName, note, reason));
  }
  return Outcome::Done;
}

}  // namespace

Outcome runTemplates(CommandFrame& frame) {
  BusyCaption busy(frame, Command::Templates);
  if (!busy.held()) return Outcome::Busy;
  // The pattern is taken once: every template of the run gets the same lines 4 and 5.
  std::string pattern = frame.text(TextBox::Pattern);
  std::string zero = zeroRow(pattern);
  const Run run{frame, frame.workingFolder(), std::move(pattern), std::move(zero)};
  try {
    return readClassList(run, frame.text(TextBox::ClassList));
  } catch (const FileError& error) {
    frame.addMessage(fileFailureMessage(error));
    return Outcome::Failed;
  }
}

}  // namespace shukei
