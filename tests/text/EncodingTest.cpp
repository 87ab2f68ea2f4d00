/*
 * Checks the conversions between code page 932, UTF-8 and UTF-16 with tables of bytes and the text
 * they stand for. One decode table goes through Decoder whole, cut in two at every position and
 * byte by byte, so the state kept between calls is tried with the same cases. Each Decoder appends
 * to the caller's string over as many decode() calls as needed, and finish() then settles a
 * character left incomplete. Detection is tried around the edge of kDetectionWindow, and
 * encodeCp932() both against fixed bytes and by decoding its output again.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Encoding.h"

namespace shukei {
namespace {

// U+FFFD in UTF-8. How many of these a bad sequence yields is part of what the cases fix.
const std::string kFffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* name;
  Encoding encoding;
  // May hold zero bytes, so the UTF-16 cases pass an explicit length; a plain literal would end at
  // the first zero.
  std::string bytes;
  std::string utf8;
};

// A failed pair costs only its lead byte: 85 40 gives U+FFFD and then "@", and a lead byte before
// CR LF leaves the line end intact. In UTF-8, E6 97 before "a" gives two replacements, but the
// same two bytes cut by the end give one. Some literals are split because a hex escape would
// otherwise take in a following letter such as "a" as another digit.
const DecodeCase kDecodeCases[] = {
    {"cp932 ascii, backslash and tilde stay", Encoding::Cp932, "c=1-A \\ ~", "c=1-A \\ ~"},
    {"cp932 Japanese", Encoding::Cp932, "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
    {"cp932 trail byte in the ASCII range", Encoding::Cp932, "\x83\x41\x83\x5C", "アソ"},
    {"cp932 half-width kana", Encoding::Cp932, "\xA1\xB1\xDF", "｡ｱﾟ"},
    {"cp932 lone lead byte at the end", Encoding::Cp932, "ab\x82", "ab" + kFffd},
    {"cp932 single bytes of the Windows code page", Encoding::Cp932,
     "\x80"
     "a\xA0\xFD\xFE\xFF",
     "\u0080a\uF8F0\uF8F1\uF8F2\uF8F3"},
    {"cp932 pair of no character", Encoding::Cp932, "\x85\x40z", kFffd + "@z"},
    {"cp932 lead byte before a line end", Encoding::Cp932, "\x81\r\n", kFffd + "\r\n"},
    {"utf8 Japanese and an emoji", Encoding::Utf8, "日本 ｱ 😀", "日本 ｱ 😀"},
    {"utf8 overlong forms", Encoding::Utf8, "\xC0\xAF|\xE0\x80\xAF|\xF0\x80\x80\xAF",
     kFffd + kFffd + "|" + kFffd + kFffd + kFffd + "|" + kFffd + kFffd + kFffd + kFffd},
    {"utf8 surrogate", Encoding::Utf8, "\xED\xA0\x80", kFffd + kFffd + kFffd},
    {"utf8 above U+10FFFF", Encoding::Utf8, "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
    {"utf8 stray continuation byte", Encoding::Utf8, "a\x80z", "a" + kFffd + "z"},
    {"utf8 sequence broken by ASCII", Encoding::Utf8,
     "\xE6\x97"
     "a",
     kFffd + kFffd + "a"},
    {"utf8 sequence cut by the end", Encoding::Utf8, "a\xE6\x97", "a" + kFffd},
    {"utf16le Japanese, CR LF and an emoji", Encoding::Utf16Le,
     std::string("c\0=\0\xE5\x65\x2C\x67\r\0\n\0\x3D\xD8\x00\xDE", 16), "c=日本\r\n😀"},
    {"utf16be Japanese, CR LF and an emoji", Encoding::Utf16Be,
     std::string("\0c\0=\x65\xE5\x67\x2C\0\r\0\n\xD8\x3D\xDE\x00", 16), "c=日本\r\n😀"},
    {"utf16le lone surrogates", Encoding::Utf16Le,
     std::string("\x00\xDC"
                 "a\0\x00\xD8",
                 6),
     kFffd + "a" + kFffd},
    {"utf16le odd byte at the end", Encoding::Utf16Le, std::string("a\0b", 3), "a" + kFffd},
};

// firstChunk may be 0 or the full size, which makes one of the two calls empty; beyond the size
// substr() would throw.
std::string decodeInChunks(Encoding encoding, const std::string& bytes, std::size_t firstChunk) {
  Decoder decoder(encoding);
  std::string out;
  decoder.decode(std::string_view(bytes).substr(0, firstChunk), out);
  decoder.decode(std::string_view(bytes).substr(firstChunk), out);
  // A lead byte at the very end is held back, since its trail byte could still come in another
  // call. Only here does "ab\x82" get its U+FFFD.
  decoder.finish(out);
  return out;
}

TEST(Decoder, DecodesWholeAndSplitAtEveryByte) {
  for (const auto& c : kDecodeCases) {
    // The bound is inclusive, so the input also arrives whole, once after an empty chunk and once
    // before one.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      EXPECT_EQ(c.utf8, decodeInChunks(c.encoding, c.bytes, split))
          << c.name << ", split at " << split;
    }
  }
}

TEST(Decoder, DecodesOneByteAtATime) {
  for (const auto& c : kDecodeCases) {
    Decoder decoder(c.encoding);
    std::string out;
    // The view points at the loop variable and is good for this call only, so the decoder has to
    // keep pending bytes itself. The emoji in UTF-8 is spread over four calls here.
    for (char byte : c.bytes) decoder.decode(std::string_view(&byte, 1), out);
    decoder.finish(out);
    EXPECT_EQ(c.utf8, out) << c.name;
  }
}

TEST(Decoder, EveryHalfWidthKanaByteDecodes) {
  for (unsigned byte = 0xA1; byte <= 0xDF; ++byte) {
    std::string out;
    Decoder decoder(Encoding::Cp932);
    decoder.decode(std::string(1, static_cast<char>(byte)), out);
    decoder.finish(out);
    // The bytes map in order onto U+FF61 to U+FF9F. For example B1 is 0x10 past A1 and gives
    // U+FF71.
    const char32_t expected = U'\uFF61' + (byte - 0xA1);
    // Encoded by hand as three bytes, which fits because the whole range lies between U+0800 and
    // U+FFFF: U+FF71 becomes EF BD B1.
    std::string utf8 = {static_cast<char>(0xE0 | (expected >> 12)),
                        static_cast<char>(0x80 | ((expected >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (expected & 0x3F))};
    EXPECT_EQ(utf8, out) << std::hex << byte;
  }
}

// A byte-order mark decides first, even when the bytes after it are not valid UTF-8. Without one,
// UTF-8 needs both a valid start and a Japanese character in it; everything else is code page 932.
// That is why C5 B6 DE B2, valid UTF-8 for U+0176 and U+07B2, is still taken for half-width
// katakana.
TEST(DetectEncoding, ChoosesByByteOrderMarkOrValidStart) {
  const std::string utf8Japanese = "c=1-A\r\nt=日本\r\n";
  // Exactly one window long, with a lead byte of UTF-8 as the last byte.
  const std::string cut = std::string(kDetectionWindow - 1, 'a') + "\xE6";
  // Also one window long: three bytes of 日, the filler and the lead byte. It differs from the
  // string above only in having a Japanese character, which turns the answer to UTF-8.
  const std::string japaneseThenCut = "日" + std::string(kDetectionWindow - 4, 'a') + "\xE6";
  struct Case {
    const char* name;
    std::string start;
    // Whether the file ends with these bytes. If so, a sequence cut by their end is invalid UTF-8;
    // if not, the rest may follow and the cut is tolerated. A cut at the window's edge is
    // tolerated even when this is true.
    bool atEnd;
    Encoding expected;
  } cases[] = {
      {"empty", "", true, Encoding::Cp932},
      {"plain ASCII", "c=1-A\r\nt=x\r\n", true, Encoding::Cp932},
      {"valid UTF-8 with Japanese", utf8Japanese, true, Encoding::Utf8},
      {"code page 932 Japanese", "t=\x93\xFA\x96\x7B\r\n", true, Encoding::Cp932},
      {"byte-order mark and ASCII",
       "\xEF\xBB\xBF"
       "c=1",
       true, Encoding::Utf8},
      {"byte-order mark before code page 932", "\xEF\xBB\xBF\x93\xFA", true, Encoding::Utf8},
      {"sequence cut by the window", japaneseThenCut, false, Encoding::Utf8},
      {"only the window counts", japaneseThenCut + "\x97\xA5\xFF", true, Encoding::Utf8},
      {"sequence cut by the window, no Japanese before", cut, false, Encoding::Cp932},
      {"sequence cut by the end of the file", "t=日\xE6\x97", true, Encoding::Cp932},
      {"valid UTF-8, then a bad byte", "日本\x93", true, Encoding::Cp932},
      {"code page 932 half-width katakana that is valid UTF-8", "n=\xC5\xB6\xDE\xB2\r\n", true,
       Encoding::Cp932},
      {"UTF-8 without Japanese", "t=Café Ŷ\r\n", true, Encoding::Cp932},
      {"Japanese only beyond the window", std::string(kDetectionWindow, 'a') + "日", false,
       Encoding::Cp932},
      {"UTF-16 LE byte-order mark",
       std::string("\xFF\xFE"
                   "c\0",
                   4),
       true, Encoding::Utf16Le},
      {"UTF-16 BE byte-order mark", std::string("\xFE\xFF\0c", 4), true, Encoding::Utf16Be},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, detectEncoding(c.start, c.atEnd)) << c.name;
  }
  // Each bound of the Japanese ranges is Japanese; the code points beside them are not.
  const struct {
    // One character of three bytes, valid UTF-8 in every row, so only its range can decide the
    // result.
    const char* text;
    Encoding expected;
  } bounds[] = {
      {"\u3000", Encoding::Utf8},  {"\u30FF", Encoding::Utf8},  {"\u3400", Encoding::Utf8},
      {"\u4DBF", Encoding::Utf8},  {"\u4E00", Encoding::Utf8},  {"\u9FFF", Encoding::Utf8},
      {"\uF900", Encoding::Utf8},  {"\uFAFF", Encoding::Utf8},  {"\uFF01", Encoding::Utf8},
      {"\uFF9F", Encoding::Utf8},  {"\u2FFF", Encoding::Cp932}, {"\u3100", Encoding::Cp932},
      {"\u4DC0", Encoding::Cp932}, {"\uA000", Encoding::Cp932}, {"\uFF00", Encoding::Cp932},
      {"\uFFA0", Encoding::Cp932}};
  for (const auto& b : bounds) EXPECT_EQ(b.expected, detectEncoding(b.text, true)) << b.text;
}

// A valid character that the code page lacks becomes one question mark. Bytes that are not valid
// UTF-8 stay as they are if they form code page 932 characters: E6 97 between 日 and 本 is kept as a
// pair, while 85 before "@" is none and becomes "?".
TEST(EncodeCp932, EncodesWithQuestionMarkForWhatItCannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;
  } cases[] = {
      {"ASCII unchanged", "x=555-5 \\~\r\n", "x=555-5 \\~\r\n"},
      {"Japanese", "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
      {"half-width kana", "ｱﾟ", "\xB1\xDF"},
      {"messages", "集計しました。", "\x8F\x57\x8C\x76\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
      {"emoji", "a😀b", "a?b"},
      {"replacement character", "\xEF\xBF\xBD", "?"},
      {"invalid UTF-8 that is code page 932 stays",
       "a\xFF"
       "b\x80"
       "c\x91\x67\x83\x41.txt",
       "a\xFF"
       "b\x80"
       "c\x91\x67\x83\x41.txt"},
      {"invalid UTF-8 that is no code page 932", "a\x85\x40|\x82", "a?@|?"},
      {"cut sequence that is a code page 932 pair", "日\xE6\x97本", "\x93\xFA\xE6\x97\x96\x7B"},
      {"single bytes of the Windows code page", "\u0080a\uF8F0\uF8F1\uF8F2\uF8F3",
       "\x80"
       "a\xA0\xFD\xFE\xFF"},
      {"private use beside them", "\uF8EF\uF8F4", "??"},
  };
  for (const auto& c : cases) {
    // The marker in front shows that encodeCp932() appends and leaves earlier content alone.
    std::string out = "<";
    encodeCp932(c.utf8, out);
    EXPECT_EQ("<" + c.bytes, out) << c.name;
  }
}

// Every byte that decodes to a character, alone or as a pair, is written back as itself.
TEST(EncodeCp932, RoundTripsEveryCharacterOfTheCodePage) {
  std::string original;
  for (unsigned first = 0x80; first <= 0xFF; ++first) {
    // The second byte is either the trail of a pair or a character of its own, so this loop covers
    // single bytes as well as pairs.
    for (unsigned second = 0; second <= 0xFF; ++second) {
      const std::string bytes = {static_cast<char>(first), static_cast<char>(second)};
      Decoder decoder(Encoding::Cp932);
      std::string text;
      decoder.decode(bytes, text);
      decoder.finish(text);
      // Skips input with a part that stands for no character, including a lead byte left over at
      // the end.
      if (text.find("\xEF\xBF\xBD") != std::string::npos) continue;
      std::string back;
      encodeCp932(text, back);
      // Some pairs are duplicates (NEC and IBM extensions): they come back as one of them.
      Decoder again(Encoding::Cp932);
      // The texts are compared, not the bytes, because one character can have two codes and only
      // one of them is written.
      std::string textAgain;
      again.decode(back, textAgain);
      again.finish(textAgain);
      EXPECT_EQ(text, textAgain) << std::hex << first << ' ' << second;
      // 0x30 is "0" and lies below the trail bytes, which start at 0x40. A first byte that gets
      // here with it is therefore a single-byte character, and those have no duplicates.
      if (second == 0x30) {
        EXPECT_EQ(bytes, back) << std::hex << first;  // every single byte comes back as itself
      }
    }
  }
}

TEST(EncodeCp932, RoundTripsDecodedJapanese) {
  // Mixes full-width, half-width and ASCII characters with ① and 髙, which come from the vendor
  // extensions.
  const std::string text = "c=３年Ａ組\r\nt=ｱﾝｹｰﾄ・調査①\r\nn=髙橋 先生";
  std::string bytes;
  encodeCp932(text, bytes);
  // No character was replaced. The search cannot hit half of a pair, as 0x3F is no trail byte.
  EXPECT_EQ(std::string::npos, bytes.find('?'));
  Decoder decoder(Encoding::Cp932);
  std::string back;
  decoder.decode(bytes, back);
  decoder.finish(back);
  EXPECT_EQ(text, back);
}

// Names copied from a Windows share are code page 932; in a message they stand among UTF-8.
TEST(Readable, ShowsCodePage932NamesReadably) {
  const struct {
    const char* name;
    std::string bytes;
    // A name is judged as a whole: 82 A0 is not UTF-8, so the C5 B6 DE B2 before it is read as
    // katakana too.
    std::string name_;  // readableName
    // In a text the valid UTF-8 stretches stay and only the other bytes are converted, so the same
    // C5 B6 DE B2 remains U+0176 U+07B2.
    std::string text;   // readableText
  } cases[] = {
      {"UTF-8 stays", "a1年.txt", "a1年.txt", "a1年.txt"},
      {"code page 932",
       "\x82\xA0"
       "1\x94N.txt",
       "あ1年.txt", "あ1年.txt"},
      {"trail byte in the ASCII range", "\x83\x41\x83\x5C", "アソ", "アソ"},
      {"half-width kana valid as UTF-8", "\xC5\xB6\xDE\xB2\x82\xA0", "ﾅｶﾞｲあ", "\u0176\u07B2あ"},
      {"lone lead byte at the end", "a\x82", "a\uFFFD", "a\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readableName(c.bytes), c.name_) << c.name;
    EXPECT_EQ(readableText(c.bytes), c.text) << c.name;
  }
  // The pair is 94 4E, whose trail byte is the letter N; it has to be consumed with its lead byte
  // while the UTF-8 on both sides stays.
  EXPECT_EQ(readableText("★「/tmp/\x94N/a.txt」を開けません"), "★「/tmp/年/a.txt」を開けません");
}

}  // namespace
}  // namespace shukei
