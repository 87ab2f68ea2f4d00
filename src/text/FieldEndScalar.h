#pragma once
// The plain twin of the field-end scan (FieldEnd.h): eight bytes at a time in a word, the
// last few one by one. The vector scan ends with it, and a test holds the two to each other.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace shukei {

namespace fieldend {

// The bytes that end an unquoted field.
inline constexpr std::array<bool, 256> kEnds = [] {
  std::array<bool, 256> ends{};
  ends[','] = ends['\r'] = ends['\n'] = true;
  return ends;
}();

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// The high bit of each byte of word that is zero; the lowest one set is exact, those above it
// may be false, which is all a search for the first needs.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & (kOnes << 7);
}

}  // namespace fieldend

// The first comma or line end in data[from, size), or size when there is none.
[[gnu::always_inline]] inline std::size_t findFieldEndScalar(const char* data, std::size_t size,
                                                             std::size_t from) {
  using fieldend::kOnes;
  using fieldend::zeroBytes;
  static_assert(std::endian::native == std::endian::little,
                "the byte search counts from the low end");
  for (; from + 8 <= size; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + from, sizeof word);
    const std::uint64_t hits = zeroBytes(word ^ (kOnes * ',')) | zeroBytes(word ^ (kOnes * '\r')) |
                               zeroBytes(word ^ (kOnes * '\n'));
    if (hits != 0) return from + static_cast<std::size_t>(std::countr_zero(hits) / 8);
  }
  while (from < size && !fieldend::kEnds[static_cast<unsigned char>(data[from])]) ++from;
  return from;
}

}  // namespace shukei
