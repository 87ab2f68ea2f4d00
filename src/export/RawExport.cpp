#include "export/RawExport.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "answers/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kRecordEnd = ",999";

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

TextWriter openExport(const std::string& path) {
  try {
    return TextWriter(replaceFile(path));
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

}  // namespace

RawExport::RawExport(const std::string& path) : m_writer(openExport(path)) {}
RawExport::RawExport(std::unique_ptr<ByteSink> sink) : m_writer(std::move(sink)) {}

void RawExport::record(std::string_view name, std::string_view line) {
  // The buffer only grows, and each character is written without a branch (two bytes
  // always stored, the pointer moved by the step): the hot loop of the export neither
  // allocates nor guesses. The spare bytes take the stores beyond the end.
  const std::size_t most = name.size() + 2 * line.size() + kRecordEnd.size() + 2;
  if (m_record.size() < most) m_record.resize(most);
  char* const start = m_record.data();
  char* out = std::copy(name.begin(), name.end(), start);
  for (const char c : line) {
    const std::uint8_t step = kSteps[static_cast<unsigned char>(c)];
    out[0] = step == kNewField ? ',' : c;
    out[1] = c;
    out += step;
  }
  out = std::copy(kRecordEnd.begin(), kRecordEnd.end(), out);
  try {
    m_writer.text(std::string_view(start, static_cast<std::size_t>(out - start))).lineEnd();
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

void RawExport::append(std::string_view records) {
  try {
    m_writer.encoded(records);
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

void RawExport::commit() {
  try {
    m_writer.commit();
  } catch (const FileError& error) {
    throw ExportFailure{error};
  }
}

}  // namespace shukei
