#include "templates/Templates.h"

#include <cerrno>
#include <optional>

#include "files/FileError.h"
#include "frame/BusyCaption.h"
#include "frame/CommandFailure.h"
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

// The note of the record whose file name has been read; the rest of the record is read from
// the list. Nothing when the list ends inside the record.
std::optional<TemplateNote> makeTemplate(const Run& run, ClassList& list, const std::string& name,
                                         bool nameTooLong, std::string& reason) {
  constexpr int kOtherFields = 3;
  // A name longer than any path is not looked for: the file system would refuse it as well.
  const Target target = nameTooLong ? Target{TargetState::Uncheckable, {}, ENAMETOOLONG, {}, {}}
                                    : checkTarget(run.folder, name);
  TemplateNote note = TemplateNote::Exists;
  switch (target.state) {
    case TargetState::Exists:
      break;
    case TargetState::Outside:
      note = TemplateNote::Outside;
      break;
    case TargetState::Uncheckable:
      reason = failureReason(target.errorNumber);
      note = TemplateNote::Uncheckable;
      break;
    case TargetState::ControlCharacter:
      note = TemplateNote::ControlCharacter;
      break;
    case TargetState::Missing:
      switch (writeTemplate(target, list, run.pattern, run.zero)) {
        case Written::Created:
          return TemplateNote::Created;
        case Written::Incomplete:
          return std::nullopt;
        case Written::Exists:
          break;
      }
      break;
  }
  if (!list.skipFields(kOtherFields)) return std::nullopt;
  return note;
}

Outcome readClassList(const Run& run, const std::string& listName) {
  ClassList list(joinPath(run.folder, listName));
  std::string name;
  std::string reason;
  while (!list.atEnd()) {
    const bool tooLong = list.readName(name);
    const std::optional<TemplateNote> note = makeTemplate(run, list, name, tooLong, reason);
    if (!note) {
      run.frame.addMessage(incompleteListMessage(listName));
      return Outcome::Failed;
    }
    run.frame.addMessage(templateMessage(name, *note, reason));
  }
  return Outcome::Done;
}

}  // namespace

Outcome runTemplates(CommandFrame& frame) try {
  BusyCaption busy(frame, Command::Templates);
  if (!busy.held()) return Outcome::Busy;
  // The pattern is taken once: every template of the run gets the same lines 4 and 5.
  std::string pattern = frame.text(TextBox::Pattern);
  std::string zero = zeroRow(pattern);
  const Run run{frame, frame.workingFolder(), std::move(pattern), std::move(zero)};
  return readClassList(run, frame.text(TextBox::ClassList));
} catch (...) {  // a failure of the file system or any other: its entry, never an abort
  return reportFailure(frame);
}

}  // namespace shukei
