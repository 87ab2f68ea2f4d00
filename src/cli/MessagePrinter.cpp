/*
 * Prints messages line by line, replacing control characters when the output is a terminal, and
 * remembers the newest lines unescaped, so that whoever repeats one can escape it for its own
 * stream.
 */
#include "cli/MessagePrinter.h"

#include <ostream>

#include "cli/StandardStreams.h"
#include "files/FileError.h"

namespace shukei {
namespace {

constexpr std::string_view kFailureMark = "★★★";
constexpr std::string_view kOutputFailure = "★★★標準出力に書き込めません";
// C0 control n is shown as U+2400 + n, DEL as U+2421 (the control pictures); a C1 control,
// which has no picture, as U+FFFD.
constexpr std::string_view kDeletePicture = "\u2421";
constexpr std::string_view kNoPicture = "\uFFFD";

// Writes U+2400 + control as three UTF-8 bytes: ESC, 0x1B, gives 0x241B and so E2 90 9B. Line feed
// and tab are replaced too, which keeps a message on one line.
void appendPicture(std::string& text, unsigned char control) {
  const unsigned code = 0x2400u + control;
  text += static_cast<char>(0xE0u | (code >> 12));
  text += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
  text += static_cast<char>(0x80u | (code & 0x3Fu));
}

}  // namespace

std::string terminalText(std::string_view message) {
  std::string text;
  text.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto byte = static_cast<unsigned char>(message[i]);
    // UTF-8 writes a C1 control as C2 followed by 80 to 9F: C2 9B is replaced as a pair, while C2
    // A5, the yen sign, passes through.
    const bool c1 = byte == 0xC2 && i + 1 < message.size() &&
                    static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(message[i + 1]) <= 0x9F;
    if (byte < 0x20) {
      appendPicture(text, byte);
    } else if (byte == 0x7F) {
      text += kDeletePicture;
    } else if (c1) {
      text += kNoPicture;
      ++i;
    } else {
      text += message[i];
    }
  }
  return text;
}

MessagePrinter::MessagePrinter(std::ostream& out, bool toTerminal)
    : m_out(out), m_toTerminal(toTerminal) {}

void MessagePrinter::print(std::string_view message) {
  if (m_toTerminal) {
    m_out << terminalText(message) << '\n' << std::flush;
  } else {
    m_out << message << '\n';
  }
  m_newest.assign(message);
  // Later messages without the mark leave this one in place, so failureLine() still finds it.
  if (message.starts_with(kFailureMark)) m_newestMark.assign(message);
}

bool MessagePrinter::finish() {
  m_out.flush();
  return !m_out.fail();
}

std::string MessagePrinter::outputFailureMessage() const {
  std::string message(kOutputFailure);
  // The number is 0 for a stream without a DescriptorBuffer, and the message then carries no
  // reason.
  if (const int error = outputErrorNumber(m_out); error != 0) {
    message += "（" + failureReason(error) + "）";
  }
  return message;
}

}  // namespace shukei
