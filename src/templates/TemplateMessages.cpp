/*
 * Builds message entries by joining the fixed texts with the names and reasons passed in.
 */
#include "templates/TemplateMessages.h"

namespace shukei {

std::string templateMessage(std::string_view fileName, TemplateNote note, std::string_view reason) {
  std::string message(fileName);
  // The enum value is the index, so TemplateNote and kTemplateNotes must keep the same order.
  message += kTemplateNotes[static_cast<int>(note)];
  if (note == TemplateNote::Uncheckable) {
    message += reason;
    message += "）";
  }
  return message;
}

std::string incompleteListMessage(std::string_view listName) {
  std::string message(kIncompleteListHead);
  message += listName;
  message += kIncompleteListTail;
  return message;
}

}  // namespace shukei
