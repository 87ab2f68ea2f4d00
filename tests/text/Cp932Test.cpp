// The codec's own tables of code page 932 against the system's converter: the committed
// tables are what the generator makes of glibc's iconv "CP932" today, and decoding and
// encoding through them give exactly what iconv gives, over every single byte, every pair
// with a lead byte 0x80 to 0xFF and every code point of the plane; the five single bytes only
// the Windows code page maps are kept. UTF-16, decoded by the project's own code, is held to
// iconv's UTF-16 on random text.

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "Cp932Generator.h"
#include "text/Encoding.h"

namespace shukei {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// Single bytes the Windows code page maps and iconv does not, as the codec keeps them.
constexpr std::pair<unsigned char, const char*> kWindowsSingles[] = {
    {0x80, "\u0080"}, {0xA0, "\uF8F0"}, {0xFD, "\uF8F1"}, {0xFE, "\uF8F2"}, {0xFF, "\uF8F3"}};

class Iconv {
 public:
  Iconv(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
    if (m_handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv");
  }
  ~Iconv() { iconv_close(m_handle); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // All of in converted (true), or the errno of the failure and where in `in` it stopped.
  struct Result {
    int error = 0;
    std::string out;
    std::size_t used = 0;
  };
  Result convert(std::string_view in) {
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::string out(in.size() * 4 + 8, '\0');
    char* target = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(m_handle, &source, &inLeft, &target, &outLeft);
    out.resize(out.size() - outLeft);
    return {result == static_cast<std::size_t>(-1) ? errno : 0, out, in.size() - inLeft};
  }

 private:
  iconv_t m_handle;
};

const char* windowsSingle(unsigned char byte) {
  for (const auto& [single, utf8] : kWindowsSingles) {
    if (single == byte) return utf8;
  }
  return nullptr;
}

// Code page 932 as the codec has always read it through iconv: a byte alone, whether it leads
// a pair, and a pair.
struct Reference {
  Iconv decode{"UTF-8", "CP932"};
  Iconv encode{"CP932", "UTF-8"};

  std::string alone(unsigned char byte) {
    if (byte < 0x80) return std::string(1, static_cast<char>(byte));
    if (const char* utf8 = windowsSingle(byte)) return utf8;
    const Iconv::Result r = decode.convert(std::string(1, static_cast<char>(byte)));
    return r.error == 0 ? r.out : kFffd;
  }
  bool isLead(unsigned char byte) {
    return byte >= 0x80 && !windowsSingle(byte) &&
           decode.convert(std::string(1, static_cast<char>(byte))).error == EINVAL;
  }
  // The two bytes read: as one character when they are one, else each alone.
  std::string pair(unsigned char lead, unsigned char trail) {
    if (isLead(lead)) {
      const Iconv::Result r =
          decode.convert(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      if (r.error == 0) return r.out;
    }
    return alone(lead) + alone(trail);
  }
  // A valid UTF-8 character written: iconv's bytes, else a Windows single byte, else "?".
  std::string character(const std::string& utf8) {
    const Iconv::Result r = encode.convert(utf8);
    if (r.error == 0) return r.out;
    for (const auto& [byte, single] : kWindowsSingles) {
      if (utf8 == single) return std::string(1, static_cast<char>(byte));
    }
    return "?";
  }
  // Bytes that are no UTF-8 written: a pair of code page 932 kept, a single byte kept when
  // it is a character, else "?"; the byte after one that is kept alone is taken on its own.
  std::string kept(unsigned char first, unsigned char second) {
    const std::string two = {static_cast<char>(first), static_cast<char>(second)};
    if (isLead(first) && decode.convert(two).error == 0) return two;
    const auto one = [this](unsigned char byte) {
      if (byte < 0x80) return std::string(1, static_cast<char>(byte));
      return alone(byte) != kFffd ? std::string(1, static_cast<char>(byte)) : std::string("?");
    };
    return one(first) + one(second);
  }
};

std::string decoded(const std::string& bytes, Encoding encoding = Encoding::Cp932) {
  Decoder decoder(encoding);
  std::string out;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

std::string encoded(const std::string& utf8) {
  std::string out;
  encodeCp932(utf8, out);
  return out;
}

std::string utf8Of(char32_t point) {
  std::string out;
  if (point < 0x800) {
    out = {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
  } else if (point < 0x10000) {
    out = {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
           static_cast<char>(0x80 | (point & 0x3F))};
  } else {
    out = {
        static_cast<char>(0xF0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((point >> 6) & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
  }
  return out;
}

TEST(Cp932Table, IsWhatTheGeneratorMakesOfTheSystemsConverter) {
  std::ifstream file(SHUKEI_CP932_TABLE, std::ios::binary);
  ASSERT_TRUE(file) << SHUKEI_CP932_TABLE;
  std::ostringstream committed;
  committed << file.rdbuf();
  // On a difference: `cmake --build build --target cp932-table` writes it anew.
  EXPECT_TRUE(committed.str() == tools::cp932TableText()) << "src/text/Cp932Table.inc is stale";
}

TEST(Cp932Table, DecodesEveryByteAndPairAsIconv) {
  Reference reference;
  int cases = 0, differences = 0;
  for (unsigned byte = 0; byte <= 0xFF; ++byte, ++cases) {
    const std::string one(1, static_cast<char>(byte));
    if (decoded(one) != reference.alone(static_cast<unsigned char>(byte))) {
      ++differences;
      ADD_FAILURE() << std::hex << "byte " << byte;
    }
  }
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail, ++cases) {
      const std::string two = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string expected =
          reference.pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (decoded(two) != expected || readableName(two) != (isValidUtf8(two) ? two : expected)) {
        ++differences;
        ADD_FAILURE() << std::hex << "pair " << lead << ' ' << trail;
      }
    }
  }
  EXPECT_EQ(cases, 256 + 128 * 256);
  EXPECT_EQ(differences, 0);
}

TEST(Cp932Table, EncodesEveryCodePointAndKeptByteAsIconv) {
  Reference reference;
  int cases = 0, differences = 0;
  for (char32_t point = 0x80; point <= 0xFFFF; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;  // no UTF-8
    ++cases;
    const std::string utf8 = utf8Of(point);
    if (encoded(utf8) != reference.character(utf8)) {
      ++differences;
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(point);
    }
  }
  for (const char32_t point :
       {U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {  // beyond the plane: "?"
    EXPECT_EQ(encoded(utf8Of(point)), "?");
  }
  // Bytes that are no UTF-8 (a name copied from Windows), written as they stand.
  for (unsigned first = 0x80; first <= 0xFF; ++first) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      const std::string two = {static_cast<char>(first), static_cast<char>(second)};
      if (isValidUtf8(two)) continue;
      ++cases;
      if (encoded(two) !=
          reference.kept(static_cast<unsigned char>(first), static_cast<unsigned char>(second))) {
        ++differences;
        ADD_FAILURE() << std::hex << "bytes " << first << ' ' << second;
      }
    }
  }
  EXPECT_GT(cases, 63000);
  EXPECT_EQ(differences, 0);
}

// UTF-16 as the codec has always read it through iconv: what cannot be read becomes U+FFFD,
// two bytes at a time; a unit or a pair cut by the end, one U+FFFD.
std::string iconvUtf16(const std::string& bytes, const char* encoding) {
  Iconv conversion("UTF-8", encoding);
  std::string out;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const Iconv::Result r = conversion.convert(rest);
    out += r.out;
    rest.remove_prefix(r.used);
    if (r.error == EINVAL) return out + kFffd;
    if (r.error == EILSEQ) {
      out += kFffd;
      rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
    }
  }
  return out;
}

TEST(Utf16, DecodesRandomTextAsIconv) {
  // Units drawn mostly from the awkward ones: surrogates high and low, the byte-order mark,
  // the two non-characters, ASCII and Japanese.
  constexpr std::array<char16_t, 10> kUnits = {u'a',   u'\r',  0x65E5, 0xD83D, 0xDE00,
                                               0xDBFF, 0xDC00, 0xFEFF, 0xFFFE, 0xFFFF};
  std::mt19937 random(17);
  for (int round = 0; round < 20000; ++round) {
    std::string units;
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) {
      const char16_t unit = kUnits[random() % kUnits.size()];
      units += static_cast<char>(unit & 0xFF);
      units += static_cast<char>(unit >> 8);
    }
    if (random() % 4 == 0) units += 'x';  // an odd byte at the end
    std::string big = units;
    for (std::size_t k = 0; k + 1 < big.size(); k += 2) std::swap(big[k], big[k + 1]);
    ASSERT_EQ(decoded(units, Encoding::Utf16Le), iconvUtf16(units, "UTF-16LE")) << round;
    ASSERT_EQ(decoded(big, Encoding::Utf16Be), iconvUtf16(big, "UTF-16BE")) << round;
  }
}

}  // namespace
}  // namespace shukei
