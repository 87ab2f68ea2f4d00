/*
 * Checks the conversion between code page 932 and UTF-8 in both directions, and the choice of
 * encoding from the start of a file. One table of byte strings drives the decoder whole, split at
 * every byte and a byte at a time, so the output must not depend on where the input is cut. Each
 * decoder serves one text and must be finished, since a sequence still open at the end is reported
 * only then. Bytes of no character become U+FFFD when decoding and a question mark when encoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "answers/Encoding.h"

namespace shukei {
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* name;
  Encoding encoding;
  std::string bytes;
  std::string utf8;
};

// A broken UTF-8 sequence gives one replacement for each of its bytes, but one cut by the end of
// the input gives a single one: E6 97 before an a gives two, at the end one. A lead byte before a
// line end must not swallow the CR. Some literals are split in two because a hex escape would take
// a following a as one more digit.
const DecodeCase kDecodeCases[] = {
    {"cp932 ascii, backslash and tilde stay", Encoding::Cp932, "c=1-A \\ ~", "c=1-A \\ ~"},
    {"cp932 Japanese", Encoding::Cp932, "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
    {"cp932 trail byte in the ASCII range", Encoding::Cp932, "\x83\x41\x83\x5C", "アソ"},
    {"cp932 half-width kana", Encoding::Cp932, "\xA1\xB1\xDF", "｡ｱﾟ"},
    {"cp932 lone lead byte at the end", Encoding::Cp932, "ab\x82", "ab" + kFffd},
    {"cp932 bytes of no character", Encoding::Cp932,
     "\x80"
     "a\xA0\xFD\xFE\xFF",
     kFffd + "a" + kFffd + kFffd + kFffd + kFffd},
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
};

// firstChunk may be at most the size of bytes, as substr throws beyond it; at exactly that size
// the second chunk is empty.
std::string decodeInChunks(Encoding encoding, const std::string& bytes, std::size_t firstChunk) {
  Decoder decoder(encoding);
  std::string out;
  decoder.decode(std::string_view(bytes).substr(0, firstChunk), out);
  decoder.decode(std::string_view(bytes).substr(firstChunk), out);
  decoder.finish(out);
  return out;
}

TEST(Decoder, DecodesWholeAndSplitAtEveryByte) {
  for (const auto& c : kDecodeCases) {
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      EXPECT_EQ(c.utf8, decodeInChunks(c.encoding, c.bytes, split))
          << c.name << ", split at " << split;
    }
  }
}

// A three-byte character now spans three calls, so the decoder must hold an unfinished sequence
// over more than one cut, which a single split cannot show.
TEST(Decoder, DecodesOneByteAtATime) {
  for (const auto& c : kDecodeCases) {
    Decoder decoder(c.encoding);
    std::string out;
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
    // The 63 kana bytes map in order onto U+FF61 and up: B1 is 16 past A1, so U+FF71, which the
    // next lines spell as EF BD B1. Three bytes suit the whole range.
    const char32_t expected = U'\uFF61' + (byte - 0xA1);
    std::string utf8 = {static_cast<char>(0xE0 | (expected >> 12)),
                        static_cast<char>(0x80 | ((expected >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (expected & 0x3F))};
    EXPECT_EQ(utf8, out) << std::hex << byte;
  }
}

// Plain ASCII is valid in both encodings and counts as code page 932. A byte-order mark decides
// for UTF-8 whatever follows it.
TEST(DetectEncoding, ChoosesByByteOrderMarkOrValidStart) {
  const std::string utf8Japanese = "c=1-A\r\nt=日本\r\n";
  // Fills the window exactly, with a lead byte last. Its sequence may go on beyond the window, so
  // it does not speak against UTF-8; the same cut at the real end of a file does.
  const std::string cut = std::string(kDetectionWindow - 1, 'a') + "\xE6";
  struct Case {
    const char* name;
    std::string start;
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
      {"sequence cut by the window", cut, false, Encoding::Utf8},
      {"only the window counts", cut + "\x97\xA5\xFF", true, Encoding::Utf8},
      {"sequence cut by the end of the file", "t=\xE6\x97", true, Encoding::Cp932},
      {"valid UTF-8, then a bad byte", "日本\x93", true, Encoding::Cp932},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, detectEncoding(c.start, c.atEnd)) << c.name;
  }
}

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
      {"invalid UTF-8 byte",
       "a\xFF"
       "b\x80",
       "a?b?"},
      {"cut sequence between Japanese", "日\xE6\x97本", "\x93\xFA??\x96\x7B"},
  };
  for (const auto& c : cases) {
    // The marker in front shows that encodeCp932 appends to out and keeps what it held.
    std::string out = "<";
    encodeCp932(c.utf8, out);
    EXPECT_EQ("<" + c.bytes, out) << c.name;
  }
}

TEST(EncodeCp932, RoundTripsDecodedJapanese) {
  const std::string text = "c=３年Ａ組\r\nt=ｱﾝｹｰﾄ・調査①\r\nn=髙橋 先生";
  std::string bytes;
  encodeCp932(text, bytes);
  // The text has no question mark and 3F is not a trail byte in code page 932, so finding one
  // would mean a character was lost.
  EXPECT_EQ(std::string::npos, bytes.find('?'));
  Decoder decoder(Encoding::Cp932);
  std::string back;
  decoder.decode(bytes, back);
  decoder.finish(back);
  EXPECT_EQ(text, back);
}

}  // namespace
}  // namespace shukei
