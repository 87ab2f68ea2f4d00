#include "text/Encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "text/Cp932Table.h"
#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// The code points of the Japanese ranges: ideographic punctuation, kana, the ideographs and
// the full- and half-width forms. UTF-8 text of a Japanese survey holds some of them.
constexpr std::pair<char32_t, char32_t> kJapaneseRanges[] = {
    {0x3000, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF01, 0xFF9F}};

// Appends the UTF-8 of a code point (below U+110000, no surrogate).
void appendCodePoint(char32_t point, std::string& out) {
  char bytes[4];
  std::size_t size = 0;
  if (point < 0x80) {
    bytes[size++] = static_cast<char>(point);
  } else if (point < 0x800) {
    bytes[size++] = static_cast<char>(0xC0 | (point >> 6));
    bytes[size++] = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    bytes[size++] = static_cast<char>(0xE0 | (point >> 12));
    bytes[size++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes[size++] = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes[size++] = static_cast<char>(0xF0 | (point >> 18));
    bytes[size++] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    bytes[size++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes[size++] = static_cast<char>(0x80 | (point & 0x3F));
  }
  out.append(bytes, size);
}

// One character as UTF-8; size 0 for none.
struct Utf8Char {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};

Utf8Char utf8Char(char32_t point) {
  Utf8Char character;
  if (point == 0) return character;
  std::string bytes;
  appendCodePoint(point, bytes);
  std::memcpy(character.bytes.data(), bytes.data(), bytes.size());
  character.size = static_cast<std::uint8_t>(bytes.size());
  return character;
}

// Code page 932's characters as UTF-8, made once from the tables, so that decoding copies a
// character's bytes as they stand.
class Utf8Tables {
 public:
  Utf8Tables() {
    std::size_t rows = 0;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const auto b = static_cast<unsigned char>(byte);
      m_singles[byte - 0x80] = utf8Char(cp932::single(b));
      if (cp932::isLead(b)) ++rows;
    }
    m_pairs.resize(rows * 256);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      const auto l = static_cast<unsigned char>(lead);
      if (!cp932::isLead(l)) continue;
      for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        m_pairs[(cp932::kLeadRows[lead - 0x80] - 1u) * 256u + trail] =
            utf8Char(cp932::pair(l, static_cast<unsigned char>(trail)));
      }
    }
  }
  const Utf8Char& single(unsigned char byte) const { return m_singles[byte - 0x80]; }
  const Utf8Char& pair(unsigned char lead, unsigned char trail) const {
    return m_pairs[(cp932::kLeadRows[lead - 0x80] - 1u) * 256u + trail];
  }

 private:
  std::array<Utf8Char, 128> m_singles;
  std::vector<Utf8Char> m_pairs;
};

const Utf8Tables& utf8Tables() {
  static const Utf8Tables tables;
  return tables;
}

// Decodes code page 932; gives the number of bytes used. When !final a lead byte at the end
// is left unused, for the next chunk. A lead byte whose pair is no character stands alone,
// and the byte after it is read on its own.
std::size_t decodeCp932(const char* data, std::size_t size, bool final, std::string& out) {
  const Utf8Tables& tables = utf8Tables();
  // Written in place: a byte gives at most three bytes of UTF-8 (U+FFFD too), and each
  // character is copied as its table's four bytes, so four more are room enough.
  const std::size_t start = out.size();
  out.resize(start + 3 * size + 4);
  char* to = out.data() + start;
  static const Utf8Char replacement = utf8Char(kReplacement);
  std::size_t i = 0;
  while (i < size) {
    const std::size_t run = asciiRun(data + i, size - i);
    std::memcpy(to, data + i, run);
    to += run;
    i += run;
    while (i < size && static_cast<unsigned char>(data[i]) >= 0x80) {
      const auto byte = static_cast<unsigned char>(data[i]);
      const Utf8Char* decoded = &tables.single(byte);
      std::size_t used = 1;
      if (cp932::isLead(byte)) {
        if (i + 1 == size && !final) {
          out.resize(static_cast<std::size_t>(to - out.data()));
          return i;
        }
        if (i + 1 < size) {
          const Utf8Char& pair = tables.pair(byte, static_cast<unsigned char>(data[i + 1]));
          if (pair.size != 0) decoded = &pair, used = 2;
        }
      }
      if (decoded->size == 0) decoded = &replacement;
      std::memcpy(to, decoded->bytes.data(), decoded->bytes.size());
      to += decoded->size;
      i += used;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return i;
}

// The length of the UTF-8 sequence at data (1 to 4) when it is valid; 0 when it is invalid;
// -1 when it is a valid start cut by the end of the bytes.
int utf8Sequence(const unsigned char* data, std::size_t size) {
  const unsigned char lead = data[0];
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  if (lead == 0xE0) low = 0xA0;   // overlong
  if (lead == 0xED) high = 0x9F;  // surrogates
  if (lead == 0xF0) low = 0x90;   // overlong
  if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  for (int k = 1; k < length; ++k) {
    if (static_cast<std::size_t>(k) >= size) return -1;
    const unsigned char next = data[k];
    const bool fits = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    if (!fits) return 0;
  }
  return length;
}

// Validates UTF-8; gives the number of bytes used. When !final a valid start cut by the end
// is left unused; when final it becomes one U+FFFD.
std::size_t decodeUtf8(const char* data, std::size_t size, bool final, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  std::size_t i = 0;
  while (i < size) {
    const std::size_t run = asciiRun(data + i, size - i);
    out.append(data + i, run);
    i += run;
    while (i < size && bytes[i] >= 0x80) {
      const int length = utf8Sequence(bytes + i, size - i);
      if (length < 0) {
        if (!final) return i;
        appendCodePoint(kReplacement, out);
        return size;
      }
      if (length == 0) {
        appendCodePoint(kReplacement, out);
        i += 1;
      } else {
        out.append(data + i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
      }
    }
  }
  return i;
}

// A byte that is no UTF-8 in a text to be written: a file name copied from Windows, whose
// bytes are code page 932 already. The character it begins is kept as it is ("?" when it
// begins none); gives the number of bytes used.
std::size_t keepCp932Character(std::string_view bytes, std::string& out) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (cp932::isLead(lead) && bytes.size() > 1 &&
      cp932::pair(lead, static_cast<unsigned char>(bytes[1])) != 0) {
    out.append(bytes.substr(0, 2));
    return 2;
  }
  out.push_back(cp932::single(lead) != 0 ? bytes[0] : '?');
  return 1;
}

// The code point of a valid UTF-8 sequence of the given length.
char32_t codePoint(const unsigned char* data, int length) {
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t point = data[0] & kLeadBits[length];
  for (int k = 1; k < length; ++k) point = (point << 6) | (data[k] & 0x3F);
  return point;
}

bool isJapanese(char32_t point) {
  for (const auto& [first, last] : kJapaneseRanges) {
    if (point >= first && point <= last) return true;
  }
  return false;
}

// Decodes UTF-16; gives the number of bytes used. When !final a unit or a surrogate pair cut
// by the end is left unused, else it becomes one U+FFFD; a lone surrogate becomes U+FFFD.
std::size_t decodeUtf16(bool bigEndian, const char* data, std::size_t size, bool final,
                        std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const auto unitAt = [bytes, bigEndian](std::size_t at) {
    const char32_t first = bytes[at], second = bytes[at + 1];
    return bigEndian ? first << 8 | second : second << 8 | first;
  };
  std::size_t i = 0;
  while (i + 2 <= size) {
    const char32_t unit = unitAt(i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      appendCodePoint(unit, out);
      i += 2;
      continue;
    }
    if (unit <= 0xDBFF) {  // a high surrogate, which a low one must follow
      if (i + 4 > size) break;
      const char32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        i += 4;
        continue;
      }
    }
    appendCodePoint(kReplacement, out);
    i += 2;
  }
  if (i == size || !final) return i;
  appendCodePoint(kReplacement, out);
  return size;
}

// Code page 932 bytes of one character of valid non-ASCII UTF-8; "?" when it has none.
void encodeCharacter(const unsigned char* data, int length, std::string& out) {
  const std::uint16_t bytes = cp932::encode(codePoint(data, length));
  if (bytes == 0) {
    out.push_back('?');
  } else if (bytes < 0x100) {
    out.push_back(static_cast<char>(bytes));
  } else {
    out.push_back(static_cast<char>(bytes >> 8));
    out.push_back(static_cast<char>(bytes & 0xFF));
  }
}

}  // namespace

std::size_t asciiRun(const char* data, std::size_t size) {
  // A word at a time, since most of every file is ASCII.
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  return i;
}

std::size_t byteOrderMarkSize(std::string_view bytes) {
  if (bytes.starts_with(kBom)) return kBom.size();
  if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) return 2;
  return 0;
}

Encoding detectEncoding(std::string_view start, bool atEnd) {
  if (start.starts_with(kBom)) return Encoding::Utf8;
  if (start.starts_with(kUtf16LeBom)) return Encoding::Utf16Le;
  if (start.starts_with(kUtf16BeBom)) return Encoding::Utf16Be;
  const auto* bytes = reinterpret_cast<const unsigned char*>(start.data());
  const std::size_t size = std::min(start.size(), kDetectionWindow);
  bool japanese = false;
  for (std::size_t i = 0; i < size;) {
    const std::size_t run = asciiRun(start.data() + i, size - i);
    i += run;
    if (i == size) break;
    const int length = utf8Sequence(bytes + i, size - i);
    if (length == 0) return Encoding::Cp932;
    // A sequence cut by the window counts; one cut by the end of the file is broken.
    if (length < 0) {
      if (atEnd && size == start.size()) return Encoding::Cp932;
      break;
    }
    japanese = japanese || isJapanese(codePoint(bytes + i, length));
    i += static_cast<std::size_t>(length);
  }
  return japanese ? Encoding::Utf8 : Encoding::Cp932;
}

struct Decoder::State {
  Encoding encoding;
  std::string carry;  // the start of a character cut by the end of the last chunk

  std::size_t decodeSome(const char* data, std::size_t size, bool final, std::string& out) const {
    switch (encoding) {
      case Encoding::Utf8:
        return decodeUtf8(data, size, final, out);
      case Encoding::Utf16Le:
        return decodeUtf16(false, data, size, final, out);
      case Encoding::Utf16Be:
        return decodeUtf16(true, data, size, final, out);
      case Encoding::Cp932:
        break;
    }
    return decodeCp932(data, size, final, out);
  }
};

Decoder::Decoder(Encoding encoding) : m_state(std::make_unique<State>(State{encoding, {}})) {}
Decoder::~Decoder() = default;
Decoder::Decoder(Decoder&&) noexcept = default;
Decoder& Decoder::operator=(Decoder&&) noexcept = default;

void Decoder::decode(std::string_view bytes, std::string& out) {
  State& s = *m_state;
  if (!s.carry.empty()) {
    // A character is at most four bytes (a surrogate pair too), so four more bytes settle
    // the held-back start.
    const std::size_t held = s.carry.size();
    s.carry.append(bytes.substr(0, 4));
    const std::size_t used = s.decodeSome(s.carry.data(), s.carry.size(), false, out);
    if (used < held) {
      s.carry.erase(0, used);
      return;
    }
    bytes.remove_prefix(std::min(bytes.size(), used - held));
    s.carry.clear();
  }
  const std::size_t used = s.decodeSome(bytes.data(), bytes.size(), false, out);
  s.carry.assign(bytes.substr(used));
}

void Decoder::finish(std::string& out) {
  State& s = *m_state;
  if (s.carry.empty()) return;
  s.decodeSome(s.carry.data(), s.carry.size(), true, out);
  s.carry.clear();
}

bool Decoder::holdsBack() const { return !m_state->carry.empty(); }

bool isValidUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    const int length = utf8Sequence(data + i, bytes.size() - i);
    if (length <= 0) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

std::string readableName(std::string_view bytes) {
  std::string out;
  if (isValidUtf8(bytes)) return out.assign(bytes);
  decodeCp932(bytes.data(), bytes.size(), true, out);
  return out;
}

std::string readableText(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const int length = utf8Sequence(data + i, bytes.size() - i);
    if (length > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    } else {  // one character of code page 932: a lead byte takes the next one with it
      const bool pair = cp932::isLead(data[i]) && i + 1 < bytes.size();
      i += decodeCp932(bytes.data() + i, pair ? 2 : 1, true, out);
    }
  }
  return out;
}

void encodeCp932(std::string_view utf8, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t run = asciiRun(utf8.data() + i, utf8.size() - i);
    out.append(utf8.data() + i, run);
    i += run;
    while (i < utf8.size() && bytes[i] >= 0x80) {
      const int length = utf8Sequence(bytes + i, utf8.size() - i);
      if (length <= 0) {
        i += keepCp932Character(utf8.substr(i), out);
      } else {
        encodeCharacter(bytes + i, length, out);
        i += static_cast<std::size_t>(length);
      }
    }
  }
}

}  // namespace shukei
