#include "report/FileCounts.h"

#include <algorithm>
#include <stdexcept>

namespace shukei {
namespace {

constexpr std::size_t kHead = 2;  // the width and the number of questions

// The bytes a count takes: every count of a file in the same width.
std::uint8_t widthOf(std::uint64_t largest) {
  if (largest <= 0xFF) return 1;
  if (largest <= 0xFFFF) return 2;
  if (largest <= 0xFFFFFFFF) return 4;
  return 8;
}

// How many of a question's counts are held: up to its last that is not 0.
std::uint8_t heldOf(const ValueCounts& counts) {
  std::size_t held = counts.size();
  while (held > 0 && counts[held - 1] == 0) --held;
  return static_cast<std::uint8_t>(held);
}

}  // namespace

FileCounts::FileCounts(const std::vector<ValueCounts>& counts) {
  if (counts.empty()) return;
  if (counts.size() > 0xFF) throw std::length_error("more questions than a file may have");
  std::uint64_t largest = 0;
  std::size_t values = 0;
  for (const ValueCounts& question : counts) {
    // A count is never below 0; its bits are kept as they are whatever it is.
    for (const std::int64_t n : question)
      largest = std::max(largest, static_cast<std::uint64_t>(n));
    values += heldOf(question);
  }
  const std::uint8_t width = widthOf(largest);
  const std::size_t first = kHead + 2 * (counts.size() + 1);
  m_bytes.reserve(first + values * width);
  m_bytes.push_back(width);
  m_bytes.push_back(static_cast<std::uint8_t>(counts.size()));
  std::size_t at = first;
  auto place = [this](std::size_t offset) {
    m_bytes.push_back(static_cast<std::uint8_t>(offset));
    m_bytes.push_back(static_cast<std::uint8_t>(offset >> 8));
  };
  for (const ValueCounts& question : counts) {
    place(at);
    at += std::size_t{heldOf(question)} * width;
  }
  place(at);
  for (const ValueCounts& question : counts) {
    for (std::size_t v = 0; v < heldOf(question); ++v) {
      const auto n = static_cast<std::uint64_t>(question[v]);
      for (std::uint8_t b = 0; b < width; ++b) {
        m_bytes.push_back(static_cast<std::uint8_t>(n >> (8 * b)));
      }
    }
  }
}

ValueCounts FileCounts::operator[](std::size_t q) const {
  const std::uint8_t width = m_bytes[0];
  auto offset = [this](std::size_t at) {
    return std::size_t{m_bytes[kHead + 2 * at]} | std::size_t{m_bytes[kHead + 2 * at + 1]} << 8;
  };
  std::size_t at = offset(q);
  const std::size_t end = offset(q + 1);
  ValueCounts counts{};
  for (std::size_t v = 0; at < end; ++v) {
    std::uint64_t n = 0;
    for (std::uint8_t b = 0; b < width; ++b) n |= std::uint64_t{m_bytes[at++]} << (8 * b);
    counts[v] = static_cast<std::int64_t>(n);
  }
  return counts;
}

}  // namespace shukei
