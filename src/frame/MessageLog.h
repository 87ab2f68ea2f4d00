#pragma once
// Messages kept aside while an answer file is read ahead of its turn, and put into the
// message list when its turn comes, in the order they were made.

#include <string>
#include <string_view>
#include <vector>

#include "frame/CommandFrame.h"

namespace shukei {

class MessageLog : public MessageList {
 public:
  void addMessage(std::string_view message) override { m_messages.emplace_back(message); }
  // Removes the newest message of the log: reading a file only ever takes back its own.
  void removeTopMessage() override {
    if (!m_messages.empty()) m_messages.pop_back();
  }

  void addDiagnostic(std::string_view line) override { m_diagnostics.emplace_back(line); }

  // Adds every message and diagnostic to list, oldest first, as if they had been made there.
  void replayInto(MessageList& list) const {
    for (const std::string& message : m_messages) list.addMessage(message);
    for (const std::string& line : m_diagnostics) list.addDiagnostic(line);
  }

 private:
  std::vector<std::string> m_messages;     // oldest first
  std::vector<std::string> m_diagnostics;  // oldest first
};

}  // namespace shukei
