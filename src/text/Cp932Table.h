#pragma once
// Code page 932 as tables, so that no converter is opened at run time: each byte 0x80 to
// 0xFF, each pair of a lead byte and a trail byte, and the bytes of each code point of the
// plane. The tables (Cp932Table.inc) are made from glibc's iconv "CP932" by tools/cp932; a
// test makes them anew and holds the codec to iconv over every byte, pair and code point.

#include <cstdint>

namespace shukei::cp932 {

extern const std::uint16_t kSingles[128];
extern const std::uint8_t kLeadRows[128];
extern const std::uint16_t kPairs[][256];
extern const std::uint8_t kEncodePages[256];
extern const std::uint16_t kEncodeRows[][256];

// Whether byte (0x80 or above) begins a pair.
inline bool isLead(unsigned char byte) { return kLeadRows[byte - 0x80] != 0; }

// The code point of byte (0x80 or above) alone; 0 when it is none (or a lead byte).
inline char32_t single(unsigned char byte) { return kSingles[byte - 0x80]; }

// The code point of a lead byte and the byte after it; 0 when the two are no character.
inline char32_t pair(unsigned char lead, unsigned char trail) {
  return kPairs[kLeadRows[lead - 0x80] - 1][trail];
}

// The code page 932 bytes of a code point past ASCII: one byte, or two with the lead byte in
// the high half; 0 when code page 932 cannot hold it.
inline std::uint16_t encode(char32_t point) {
  if (point > 0xFFFF) return 0;
  const std::uint8_t page = kEncodePages[point >> 8];
  return page == 0 ? 0 : kEncodeRows[page - 1][point & 0xFF];
}

}  // namespace shukei::cp932
