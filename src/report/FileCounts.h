#pragma once
// A file's value counts, per question, held in as few bytes as its largest count needs: a
// survey of many classes keeps every class's counts until its outputs are written, and a
// question of 1 to 5 with a thousand answer lines takes 14 bytes here instead of 80.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "answers/ValueCounts.h"

namespace shukei {

class FileCounts {
 public:
  FileCounts() = default;
  // The counts of questions 1 to counts.size(), question 1 first.
  explicit FileCounts(const std::vector<ValueCounts>& counts);

  std::size_t size() const { return m_bytes.empty() ? 0 : m_bytes[1]; }
  bool empty() const { return size() == 0; }
  // The counts of question q (from 0), exactly as they were given.
  ValueCounts operator[](std::size_t q) const;
  bool operator==(const FileCounts& other) const = default;

 private:
  // The width of a count in bytes (1, 2, 4 or 8), the number of questions, where each
  // question's counts begin and where the last one's end (two bytes each), then the counts,
  // little end first; a question's counts after its last that is not 0 are not held.
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace shukei
