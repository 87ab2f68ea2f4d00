#pragma once
// A message list that keeps what it was given, for comparing two ways of reading one file.

#include <string>
#include <string_view>
#include <vector>

#include "frame/CommandFrame.h"

namespace shukei::test {

// The messages in the order they were added (the newest last, a removed one gone) and the
// diagnostic lines beside them.
class RecordedMessages : public MessageList {
 public:
  void addMessage(std::string_view message) override { messages.emplace_back(message); }
  void removeTopMessage() override {
    if (!messages.empty()) messages.pop_back();
  }
  void addDiagnostic(std::string_view line) override { diagnostics.emplace_back(line); }

  std::vector<std::string> messages;
  std::vector<std::string> diagnostics;
};

}  // namespace shukei::test
