/*
 * Asks iconv about code page 932 one byte, one byte pair and one code point at a time, and lays
 * the answers out as the C++ source text of five arrays. The decoding tables are filled first,
 * then the encoding ones, and the text is put together last. Both directions share one layout: a
 * small index array holds row numbers counted from 1, so that 0 can mean no row, and a 0 inside a
 * row means no mapping. The text is only returned; writing it is left to the caller.
 */
#include "Cp932Generator.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace shukei::tools {
namespace {

// Single bytes that the Windows code page maps and iconv's CP932 does not, with their code
// points; they decode as those and encode back to the same byte, so that a teacher's file
// keeps them on its way through shukei.
constexpr std::pair<unsigned char, char32_t> kWindowsSingles[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// Owns one iconv handle and closes it once, hence no copies. When iconv_open fails the constructor
// throws, so the destructor never sees an invalid handle.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
    if (m_handle == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Conversion() { iconv_close(m_handle); }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // The whole of in converted, or nothing with the errno of the failure.
  std::pair<std::string, int> convert(std::string_view in) {
    // Without input this only puts the converter back into its initial state, so that a call that
    // failed or broke off cannot affect the next one.
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::array<char, 16> out{};
    char* target = out.data();
    std::size_t outLeft = out.size();
    // A success may return a positive count of inexact conversions, so only -1 is a failure.
    // Output already produced by then is dropped.
    if (iconv(m_handle, &source, &inLeft, &target, &outLeft) == static_cast<std::size_t>(-1)) {
      return {{}, errno};
    }
    return {std::string(out.data(), out.size() - outLeft), 0};
  }

 private:
  iconv_t m_handle;
};

// The one code point of a UTF-32 (big endian) conversion, 0 when it failed.
char32_t onePoint(const std::pair<std::string, int>& converted) {
  // A failure comes with an empty string, so it must be sorted out before the length check, which
  // would throw on it.
  if (converted.second != 0) return 0;
  if (converted.first.size() != 4) throw std::runtime_error("not one character");
  char32_t point = 0;
  for (const char c : converted.first) point = (point << 8) | static_cast<unsigned char>(c);
  // 0 is the tables' mark for no mapping and their entries have 16 bits, so neither bound can be
  // loosened without changing the tables.
  if (point == 0 || point > 0xFFFF) throw std::runtime_error("a code point the table cannot hold");
  return point;
}

std::string utf32(char32_t point) {
  return {static_cast<char>(point >> 24), static_cast<char>((point >> 16) & 0xFF),
          static_cast<char>((point >> 8) & 0xFF), static_cast<char>(point & 0xFF)};
}

// Writes an array's values, twelve to a line.
template <typename Values>
void appendValues(std::string& text, const Values& values, int digits, const char* indent) {
  std::size_t column = 0;
  for (const auto value : values) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%0*X,", digits, static_cast<unsigned>(value));
    text += column == 0 ? indent : " ";
    text += number;
    if (++column == 12) text += '\n', column = 0;
  }
  // 128 values make ten full lines and one of eight, which is ended here; a full last line already
  // has its newline.
  if (column != 0) text += '\n';
}

}  // namespace

std::string cp932TableText() {
  Conversion decode("UTF-32BE", "CP932"), encode("CP932", "UTF-32BE");

  std::array<std::uint16_t, 128> singles{};
  std::array<std::uint8_t, 128> leadRows{};
  std::vector<std::array<std::uint16_t, 256>> pairs;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const auto converted = decode.convert(std::string(1, static_cast<char>(byte)));
    singles[byte - 0x80] = static_cast<std::uint16_t>(onePoint(converted));
    // EINVAL is iconv's answer to input that breaks off inside a character, so a lone byte that
    // gets it is a lead byte.
    if (converted.second == EINVAL) leadRows[byte - 0x80] = 1;  // numbered below
  }
  for (const auto& [byte, point] : kWindowsSingles) {
    singles[byte - 0x80] = static_cast<std::uint16_t>(point);
    // Takes back any lead mark, so that the next loop builds no row for these bytes.
    leadRows[byte - 0x80] = 0;
  }
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    if (leadRows[lead - 0x80] == 0) continue;
    std::array<std::uint16_t, 256> row{};
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      row[trail] = static_cast<std::uint16_t>(onePoint(decode.convert(pair)));
    }
    pairs.push_back(row);
    // Taken after the push, so the first lead byte gets 1 for pairs[0]. There are at most 128
    // rows, which fits the byte.
    leadRows[lead - 0x80] = static_cast<std::uint8_t>(pairs.size());
  }

  // Every code point of the plane past ASCII, as iconv encodes it (one byte, or two with the
  // lead byte high), the Windows singles where iconv has none.
  std::array<std::uint8_t, 256> encodePages{};
  std::vector<std::array<std::uint16_t, 256>> encodeRows;
  for (char32_t page = 0; page <= 0xFF; ++page) {
    std::array<std::uint16_t, 256> row{};
    bool any = false;
    for (char32_t low = 0; low <= 0xFF; ++low) {
      const char32_t point = page << 8 | low;
      // ASCII is left out of the tables and surrogates are no characters; their entries stay 0.
      if (point < 0x80 || (point >= 0xD800 && point <= 0xDFFF)) continue;
      const auto [bytes, error] = encode.convert(utf32(point));
      std::uint16_t value = 0;
      if (error == 0) {
        if (bytes.empty() || bytes.size() > 2) throw std::runtime_error("not one character");
        // The first byte ends up high: 0x82 0xA0 for U+3042 gives 0x82A0, stored in the row of
        // page 0x30 at 0x42. A single byte stays below 0x100.
        for (const char c : bytes)
          value = static_cast<std::uint16_t>(value << 8 | static_cast<unsigned char>(c));
      } else {
        for (const auto& [byte, windows] : kWindowsSingles) {
          if (windows == point) value = byte;
        }
      }
      row[low] = value;
      any = any || value != 0;
    }
    if (!any) continue;
    encodeRows.push_back(row);
    // The eight surrogate pages never get a row, so the number is at most 248 and fits the byte.
    encodePages[page] = static_cast<std::uint8_t>(encodeRows.size());
  }

  std::string text =
      "// Code page 932 as glibc's iconv \"CP932\" has it, with the five single bytes only the\n"
      "// Windows code page maps (0x80, 0xA0, 0xFD to 0xFF). Made by tools/cp932 (the target\n"
      "// cp932-table); never edited by hand. Included by Cp932Table.cpp.\n\n";
  text += "// The code point of each single byte 0x80 to 0xFF; 0: none.\n";
  text += "const std::uint16_t kSingles[128] = {\n";
  appendValues(text, singles, 4, "    ");
  text += "};\n\n// The row of kPairs of each lead byte 0x80 to 0xFF, from 1; 0: no lead byte.\n";
  text += "const std::uint8_t kLeadRows[128] = {\n";
  appendValues(text, leadRows, 2, "    ");
  text += "};\n\n// The code point of each pair, by its trail byte; 0: none.\n";
  // The first dimension is left open, so the compiler takes the number of rows from the braces
  // written below.
  text += "const std::uint16_t kPairs[][256] = {\n";
  for (const auto& row : pairs) {
    text += "    {\n";
    appendValues(text, row, 4, "        ");
    text += "    },\n";
  }
  text += "};\n\n// The row of kEncodeRows of each 256 code points, from 1; 0: none encodes.\n";
  text += "const std::uint8_t kEncodePages[256] = {\n";
  appendValues(text, encodePages, 2, "    ");
  text +=
      "};\n\n// The bytes of each code point (a byte, or a lead byte and a trail byte); 0: none.\n";
  text += "const std::uint16_t kEncodeRows[][256] = {\n";
  for (const auto& row : encodeRows) {
    text += "    {\n";
    appendValues(text, row, 4, "        ");
    text += "    },\n";
  }
  text += "};\n";
  return text;
}

}  // namespace shukei::tools
