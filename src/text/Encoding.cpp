#include "text/Encoding.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "text/Text.h"

namespace shukei {

ConverterError::ConverterError(const std::string& from, const std::string& to, int errorNumber)
    : std::runtime_error("iconv cannot convert " + from + " to " + to + ": " +
                         std::strerror(errorNumber)),
      m_errorNumber(errorNumber) {}

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// Bytes handed to iconv at a time (see encodeStretch).
constexpr std::size_t kEncodeWindow = 64;
constexpr std::size_t kDecodeWindow = 1024;

// Single bytes that the Windows code page maps and iconv's CP932 does not; they must come
// back as the same byte, or a teacher's file would lose them on its way through shukei.
struct WindowsSingle {
  unsigned char byte;
  std::string_view utf8;
};
constexpr WindowsSingle kWindowsSingles[] = {{0x80, "\xC2\x80"},
                                             {0xA0, "\xEF\xA3\xB0"},
                                             {0xFD, "\xEF\xA3\xB1"},
                                             {0xFE, "\xEF\xA3\xB2"},
                                             {0xFF, "\xEF\xA3\xB3"}};

// The code points of the Japanese ranges: ideographic punctuation, kana, the ideographs and
// the full- and half-width forms. UTF-8 text of a Japanese survey holds some of them.
constexpr std::pair<char32_t, char32_t> kJapaneseRanges[] = {
    {0x3000, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF01, 0xFF9F}};

// Why iconv_open failed. glibc says EINVAL ("not supported") also when it could not load the
// tables for want of a file descriptor; then the want of descriptors is the reason.
int openFailure(int error) {
  if (error != EINVAL) return error;
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe < 0) return errno;
  ::close(probe);
  return error;
}

// An open iconv conversion, closed with its owner.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
    if (m_handle == reinterpret_cast<iconv_t>(-1)) {
      throw ConverterError(from, to, openFailure(errno));
    }
  }
  ~Iconv() { iconv_close(m_handle); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts in, advancing in and out as iconv does; gives errno, or 0 when all was converted.
  int convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in);
    const std::size_t result = iconv(m_handle, &source, &inLeft, &out, &outLeft);
    in = source;
    return result == static_cast<std::size_t>(-1) ? errno : 0;
  }

 private:
  iconv_t m_handle;
};

// Whether the next bytes can only be ASCII: a word at a time, since most of every file is.
std::size_t asciiRun(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  return i;
}

// One code page 932 character as UTF-8; size 0 when the bytes are no character.
struct Utf8Char {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};

// Code page 932 as iconv knows it, asked once for every byte and, on first use of a lead byte,
// for every pair it starts, so that decoding is a table look-up, iconv stays the one authority
// on the code page, and a file of few Japanese characters costs few questions.
class Cp932Table {
 public:
  Cp932Table() : m_toUtf8("UTF-8", "CP932") {
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      const char single[1] = {static_cast<char>(lead)};
      m_isLead[lead - 0x80] = ask(single, 1, m_single[lead - 0x80]) == EINVAL;
    }
    for (const WindowsSingle& extra : kWindowsSingles) {
      Utf8Char& decoded = m_single[extra.byte - 0x80];
      std::memcpy(decoded.bytes.data(), extra.utf8.data(), extra.utf8.size());
      decoded.size = static_cast<std::uint8_t>(extra.utf8.size());
      m_isLead[extra.byte - 0x80] = false;
    }
  }

  const Utf8Char& single(unsigned char byte) const { return m_single[byte - 0x80]; }
  bool isLead(unsigned char byte) const { return m_isLead[byte - 0x80]; }
  const Utf8Char& pair(unsigned char lead, unsigned char trail) {
    const auto row = static_cast<std::size_t>(lead - 0x80);
    std::call_once(m_rowDone[row], [this, lead] { askRow(lead); });
    return m_double[row * 256 + trail];
  }

 private:
  void askRow(unsigned char lead) {
    const std::lock_guard<std::mutex> lock(m_mutex);  // one iconv handle for every row
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      ask(pair, 2, m_double[static_cast<std::size_t>(lead - 0x80) * 256 + trail]);
    }
  }

  int ask(const char* bytes, std::size_t size, Utf8Char& into) {
    const char* in = bytes;
    std::size_t inLeft = size;
    char* out = into.bytes.data();
    std::size_t outLeft = into.bytes.size();
    const int error = m_toUtf8.convert(in, inLeft, out, outLeft);
    into.size = error == 0 ? static_cast<std::uint8_t>(into.bytes.size() - outLeft) : 0;
    return error;
  }

  Iconv m_toUtf8;
  std::mutex m_mutex;
  std::array<Utf8Char, 128> m_single{};
  std::array<bool, 128> m_isLead{};
  std::array<std::once_flag, 128> m_rowDone;
  std::array<Utf8Char, 128 * 256> m_double{};
};

Cp932Table& cp932Table() {
  static Cp932Table table;
  return table;
}

// Decodes code page 932; gives the number of bytes used. When !final a lead byte at the end
// is left unused, for the next chunk.
std::size_t decodeCp932(const char* data, std::size_t size, bool final, std::string& out) {
  Cp932Table& table = cp932Table();
  std::size_t i = 0;
  while (i < size) {
    const std::size_t run = asciiRun(data + i, size - i);
    out.append(data + i, run);
    i += run;
    while (i < size && static_cast<unsigned char>(data[i]) >= 0x80) {
      const auto byte = static_cast<unsigned char>(data[i]);
      const Utf8Char* decoded = &table.single(byte);
      std::size_t used = 1;
      if (table.isLead(byte)) {
        if (i + 1 == size && !final) return i;
        if (i + 1 < size) {
          const Utf8Char& pair = table.pair(byte, static_cast<unsigned char>(data[i + 1]));
          if (pair.size != 0) decoded = &pair, used = 2;
        }
      }
      if (decoded->size == 0) {
        out.append(kReplacement);
      } else {
        out.append(decoded->bytes.data(), decoded->size);
      }
      i += used;
    }
  }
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
        out.append(kReplacement);
        return size;
      }
      if (length == 0) {
        out.append(kReplacement);
        i += 1;
      } else {
        out.append(data + i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
      }
    }
  }
  return i;
}

// The byte of a character that only the Windows code page holds as a single byte, or "?".
char windowsSingle(std::string_view character) {
  for (const WindowsSingle& extra : kWindowsSingles) {
    if (character == extra.utf8) return static_cast<char>(extra.byte);
  }
  return '?';
}

// A byte that is no UTF-8 in a text to be written: a file name copied from Windows, whose
// bytes are code page 932 already. The character it begins is kept as it is ("?" when it
// begins none); gives the number of bytes used.
std::size_t keepCp932Character(std::string_view bytes, std::string& out) {
  Cp932Table& table = cp932Table();
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (table.isLead(lead) && bytes.size() > 1 &&
      table.pair(lead, static_cast<unsigned char>(bytes[1])).size != 0) {
    out.append(bytes.substr(0, 2));
    return 2;
  }
  out.push_back(table.single(lead).size != 0 ? bytes[0] : '?');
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

// Decodes UTF-16 through iconv; gives the number of bytes used. When !final a unit or a
// surrogate pair cut by the end is left unused; a lone surrogate becomes U+FFFD.
std::size_t decodeUtf16(Iconv& conversion, const char* data, std::size_t size, bool final,
                        std::string& out) {
  const char* in = data;
  std::size_t inLeft = size;
  while (inLeft > 0) {
    // A bounded window, as in encodeStretch; cut inside a character it gives EINVAL, and
    // the next window starts with that character.
    std::size_t windowLeft = std::min(inLeft, kDecodeWindow);
    const bool last = windowLeft == inLeft;
    char piece[kDecodeWindow * 2];  // two bytes become at most three, four four
    char* target = piece;
    std::size_t outLeft = sizeof piece;
    const std::size_t window = windowLeft;
    const int error = conversion.convert(in, windowLeft, target, outLeft);
    out.append(piece, sizeof piece - outLeft);
    inLeft -= window - windowLeft;
    if (error == EINVAL && !last) continue;
    if (error == EINVAL) {
      if (!final) break;
      out.append(kReplacement);
      return size;
    }
    if (error == EILSEQ) {
      out.append(kReplacement);
      const std::size_t skip = std::min<std::size_t>(2, inLeft);
      in += skip;
      inLeft -= skip;
    }
  }
  return size - inLeft;
}

// Code page 932 bytes of one stretch of valid non-ASCII UTF-8; "?" for what it cannot hold.
void encodeStretch(Iconv& conversion, std::string_view utf8, std::string& out) {
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  while (inLeft > 0) {
    // A short window of whole characters at a time: iconv converts much of its input
    // before it meets a character it cannot hold, so a long stretch of such characters
    // handed over whole would cost quadratic time.
    std::size_t window = std::min(inLeft, kEncodeWindow);
    while (window < inLeft && !startsCharacter(in[window])) ++window;
    std::size_t windowLeft = window;
    char piece[kEncodeWindow + 4];  // no character grows: two to four bytes become one or two
    char* target = piece;
    std::size_t outLeft = sizeof piece;
    const int error = conversion.convert(in, windowLeft, target, outLeft);
    out.append(piece, sizeof piece - outLeft);
    inLeft -= window - windowLeft;
    if (error == 0) continue;
    const int length = utf8Sequence(reinterpret_cast<const unsigned char*>(in), inLeft);
    const std::size_t skip = length > 0 ? static_cast<std::size_t>(length) : 1;
    out.push_back(windowsSingle(std::string_view(in, skip)));
    in += skip;
    inLeft -= skip;
  }
}

}  // namespace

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
  std::string carry;             // the start of a character cut by the end of the last chunk
  std::unique_ptr<Iconv> utf16;  // for UTF-16 only

  std::size_t decodeSome(const char* data, std::size_t size, bool final, std::string& out) const {
    switch (encoding) {
      case Encoding::Utf8:
        return decodeUtf8(data, size, final, out);
      case Encoding::Utf16Le:
      case Encoding::Utf16Be:
        return decodeUtf16(*utf16, data, size, final, out);
      case Encoding::Cp932:
        break;
    }
    return decodeCp932(data, size, final, out);
  }
};

Decoder::Decoder(Encoding encoding) : m_state(std::make_unique<State>(State{encoding, {}, {}})) {
  if (encoding == Encoding::Cp932) cp932Table();
  if (encoding == Encoding::Utf16Le) m_state->utf16 = std::make_unique<Iconv>("UTF-8", "UTF-16LE");
  if (encoding == Encoding::Utf16Be) m_state->utf16 = std::make_unique<Iconv>("UTF-8", "UTF-16BE");
}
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
  try {
    decodeCp932(bytes.data(), bytes.size(), true, out);
  } catch (const ConverterError&) {  // no tables: the name is still shown, less readably
    out.clear();
    decodeUtf8(bytes.data(), bytes.size(), true, out);
  }
  return out;
}

std::string readableText(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  try {
    for (std::size_t i = 0; i < bytes.size();) {
      const int length = utf8Sequence(data + i, bytes.size() - i);
      if (length > 0) {
        out.append(bytes.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
      } else {  // one character of code page 932: a lead byte takes the next one with it
        const bool pair = cp932Table().isLead(data[i]) && i + 1 < bytes.size();
        i += decodeCp932(bytes.data() + i, pair ? 2 : 1, true, out);
      }
    }
  } catch (const ConverterError&) {
    out.clear();
    decodeUtf8(bytes.data(), bytes.size(), true, out);
  }
  return out;
}

void encodeCp932(std::string_view utf8, std::string& out) {
  thread_local Iconv toCp932("CP932", "UTF-8");
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t run = asciiRun(utf8.data() + i, utf8.size() - i);
    out.append(utf8.data() + i, run);
    i += run;
    const std::size_t stretch = i;
    while (i < utf8.size() && bytes[i] >= 0x80) {
      const int length = utf8Sequence(bytes + i, utf8.size() - i);
      if (length <= 0) break;
      i += static_cast<std::size_t>(length);
    }
    encodeStretch(toCp932, utf8.substr(stretch, i - stretch), out);
    if (i < utf8.size() && bytes[i] >= 0x80) i += keepCp932Character(utf8.substr(i), out);
  }
}

}  // namespace shukei
