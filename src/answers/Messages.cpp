/*
 * Builds a message by using the rule's value as index, so Rule and kRuleMessages must keep one
 * order.
 */
#include "answers/Messages.h"

namespace shukei {

std::string ruleMessage(Rule rule, long lineNumber) {
  std::string message(kRuleMessages[static_cast<int>(rule)]);
  if (rule == Rule::TooLong || rule == Rule::TooShort) message += std::to_string(lineNumber);
  return message;
}

}  // namespace shukei
