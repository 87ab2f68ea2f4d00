#include "export/RawExport.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kRecordEnd = ",999";
// Bytes of a record held before they are written: a record longer than that is written in
// pieces of about that size.
constexpr std::size_t kRecordHeld = std::size_t{64} * 1024;

// How far a byte of an answer line moves the record: a separator adds nothing, a byte that
// begins a character adds "," and itself, a continuation byte joins its character's field.
constexpr std::uint8_t kSkip = 0;
constexpr std::uint8_t kSameField = 1;
constexpr std::uint8_t kNewField = 2;

constexpr std::array<std::uint8_t, 256> makeSteps() {
  std::array<std::uint8_t, 256> steps{};
  for (std::size_t b = 0; b < steps.size(); ++b) {
    const char c = static_cast<char>(b);
    steps[b] = isSeparator(c) ? kSkip : startsCharacter(c) ? kNewField : kSameField;
  }
  return steps;
}

constexpr std::array<std::uint8_t, 256> kSteps = makeSteps();

}  // namespace

RawExport::RawExport(const std::string& path) : m_writer(replaceFile(path)) {}
RawExport::RawExport(std::unique_ptr<ByteSink> sink) : m_writer(std::move(sink)) {}

void RawExport::beginRecord(std::string_view name) {
  if (m_record.size() < name.size()) m_record.resize(name.size());
  std::copy(name.begin(), name.end(), m_record.data());
  m_size = name.size();
}

void RawExport::recordPiece(std::string_view piece) {
  // The buffer only grows, and each character is written without a branch (two bytes
  // always stored, the pointer moved by the step): the hot loop of the export neither
  // allocates nor guesses. The spare bytes take the stores beyond the end.
  const std::size_t most = m_size + 2 * piece.size() + kRecordEnd.size() + 2;
  if (m_record.size() < most) m_record.resize(most);
  char* out = m_record.data() + m_size;
  for (const char c : piece) {
    const std::uint8_t step = kSteps[static_cast<unsigned char>(c)];
    out[0] = step == kNewField ? ',' : c;
    out[1] = c;
    out += step;
  }
  m_size = static_cast<std::size_t>(out - m_record.data());
  // A long line goes out as it comes; a short one waits for its end, so that it is handed
  // to the writer in one piece.
  if (m_size >= kRecordHeld) writeRecord();
}

void RawExport::endRecord() {
  const std::size_t most = m_size + kRecordEnd.size();
  if (m_record.size() < most) m_record.resize(most);
  std::copy(kRecordEnd.begin(), kRecordEnd.end(), m_record.data() + m_size);
  m_size += kRecordEnd.size();
  writeRecord();
  m_writer.lineEnd();
}

void RawExport::writeRecord() {
  m_writer.text(std::string_view(m_record.data(), m_size));
  m_size = 0;
}

void RawExport::append(std::string_view records) { m_writer.encoded(records); }

void RawExport::commit() { m_writer.commit(); }

}  // namespace shukei
