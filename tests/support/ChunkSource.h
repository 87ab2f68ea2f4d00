#pragma once
// Bytes handed out a few at a time, so that every field, line and character meets the end of
// what the field reader has read.

#include <algorithm>
#include <cstring>
#include <string>

#include "text/FieldReader.h"

namespace shukei::test {

class ChunkSource : public ByteSource {
 public:
  // Gives at most step bytes a read.
  ChunkSource(std::string bytes, std::size_t step) : m_bytes(std::move(bytes)), m_step(step) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, m_step, m_bytes.size() - m_offset});
    std::memcpy(buffer, m_bytes.data() + m_offset, count);
    m_offset += count;
    return count;
  }

 private:
  std::string m_bytes;
  std::size_t m_step;
  std::size_t m_offset = 0;
};

}  // namespace shukei::test
