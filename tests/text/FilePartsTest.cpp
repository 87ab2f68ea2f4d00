// A large file cut at line ends: which files are cut, where a line after a place begins in
// each encoding, whether a span holds enough line ends, where the parts begin, and what a
// part's source reads. Each at its edges: at a size, a byte before and a byte after.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "text/FileParts.h"

namespace shukei {
namespace {

using test::TempDir;

CuttableFile cut(const TempDir& dir, const std::string& bytes) {
  std::optional<CuttableFile> file = openCuttable(dir.write("a.txt", bytes).string(), 0);
  if (!file) throw std::runtime_error("not cuttable");
  return std::move(*file);
}

TEST(FileParts, OnlyARegularFileOfTheLeastSizeIsCut) {
  TempDir dir;
  const std::string path = dir.write("a.txt", std::string(100, 'a')).string();
  const struct {
    std::size_t least;
    bool cuttable;
  } cases[] = {{0, true}, {99, true}, {100, true}, {101, false}};
  for (const auto& c : cases) {
    const std::optional<CuttableFile> file = openCuttable(path, c.least);
    EXPECT_EQ(c.cuttable, file.has_value()) << "least " << c.least;
    if (file) {
      EXPECT_EQ(100, file->size);
    }
  }
  EXPECT_FALSE(openCuttable(dir.str(), 0)) << "a folder";
  EXPECT_FALSE(openCuttable(dir.str() + "/none.txt", 0)) << "no file";
}

TEST(FileParts, TheEncodingAndItsMarkAreThoseOfTheWholeFile) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    Encoding encoding;
    off_t mark;
  } cases[] = {
      {"code page 932", "c=1\r\n", Encoding::Cp932, 0},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "c=1\r\n",
       Encoding::Utf8, 3},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "c\0",
                   4),
       Encoding::Utf16Le, 2},
      {"UTF-16 BE", std::string("\xFE\xFF\0c", 4), Encoding::Utf16Be, 2},
  };
  for (const auto& c : cases) {
    const CuttableFile file = cut(dir, c.bytes);
    EXPECT_EQ(c.encoding, file.encoding) << c.name;
    EXPECT_EQ(c.mark, file.mark) << c.name;
  }
  // UTF-8 without a mark whose character stands across the end of the window the encoding
  // is chosen from, which the rest of the file follows: as for the whole file, UTF-8.
  std::string utf8 = "t=アンケート\n";
  utf8 += std::string(kDetectionWindow - 1 - utf8.size(), 'a') + "あ\n";
  ASSERT_EQ(Encoding::Utf8, FieldReader::fromBytes(utf8).encoding());
  EXPECT_EQ(Encoding::Utf8, cut(dir, utf8).encoding) << "a character across the window's end";
}

TEST(FileParts, ALineBeginsAfterTheFirstLineFeedAtOrAfterAPlace) {
  TempDir dir;
  const std::string far = std::string(70000, 'a') + "\nb";  // beyond the first scans
  const std::string le(
      "\xFF\xFE"
      "a\0\n\0b\0\x0A\x30"
      "c\0",
      12);
  const std::string be("\xFE\xFF\0a\0\n\0b\x30\x0A\0c", 12);
  const struct {
    const char* name;
    std::string bytes;
    off_t from;
    std::optional<off_t> start;
  } cases[] = {
      {"from the start", "ab\ncd\nef", 0, 3},
      {"from the byte before a line feed", "ab\ncd\nef", 1, 3},
      {"from a line feed", "ab\ncd\nef", 2, 3},
      {"from the byte after it", "ab\ncd\nef", 3, 6},
      {"from the last line feed", "ab\ncd\nef", 5, 6},
      {"after the last line feed", "ab\ncd\nef", 6, std::nullopt},
      {"from the end", "ab\ncd\nef", 8, std::nullopt},
      {"a line feed as the last byte", "ab\n", 0, 3},
      {"a carriage return alone", "ab\rcd", 0, std::nullopt},
      {"far beyond the place", far, 0, 70001},
      {"UTF-16 LE, from the mark", le, 0, 6},
      {"UTF-16 LE, from an odd byte", le, 3, 6},
      {"UTF-16 LE, from the line feed", le, 4, 6},
      {"UTF-16 LE, after it: U+300A holds the byte 0A", le, 6, std::nullopt},
      {"UTF-16 BE, from the mark", be, 0, 6},
      {"UTF-16 BE, from an odd byte", be, 3, 6},
      {"UTF-16 BE, after it: U+300A holds the byte 0A", be, 6, std::nullopt},
  };
  for (const auto& c : cases) {
    const CuttableFile file = cut(dir, c.bytes);
    EXPECT_EQ(c.start, lineStartAfter(file, c.from, "a.txt")) << c.name;
  }
}

TEST(FileParts, TellsWhetherASpanHoldsEnoughLineEnds) {
  TempDir dir;
  const std::string far = "\n" + std::string(70000, 'a') + ",b\r";  // over a scan's end
  const struct {
    const char* name;
    std::string bytes;
    off_t begin;
    off_t end;  // -1: the file's end
    std::size_t least;
    bool holds;
  } cases[] = {
      {"three ends, two asked", "a\nb\rc,d", 0, -1, 2, true},
      {"three ends, three asked", "a\nb\rc,d", 0, -1, 3, true},
      {"three ends, four asked", "a\nb\rc,d", 0, -1, 4, false},
      {"none asked", "abc", 0, -1, 0, true},
      {"the span after the first", "a\nb\rc,d", 2, -1, 2, true},
      {"the span after the first, three asked", "a\nb\rc,d", 2, -1, 3, false},
      {"the span before the last", "a\nb\rc,d", 0, 5, 2, true},
      {"the span before the last, three asked", "a\nb\rc,d", 0, 5, 3, false},
      {"a CR LF is two", "a\r\n", 0, -1, 2, true},
      {"over the end of a scan", far, 0, -1, 3, true},
      {"over the end of a scan, four asked", far, 0, -1, 4, false},
  };
  for (const auto& c : cases) {
    const CuttableFile file = cut(dir, c.bytes);
    const off_t end = c.end < 0 ? file.size : c.end;
    EXPECT_EQ(c.holds, holdsLineEnds(file, c.begin, end, c.least, "a.txt")) << c.name;
  }
}

TEST(FileParts, PartsBeginAfterALineEndAndTheLastEndsWithTheFile) {
  TempDir dir;
  std::string lines;
  for (int k = 0; k < 10; ++k) lines += "aaaa\n";  // a line feed at 4, 9, 14, ...
  const struct {
    off_t begin;
    std::size_t part;
    std::vector<off_t> bounds;
  } cases[] = {
      {0, 12, {0, 15, 30, 45, 50}},
      {0, 14, {0, 15, 30, 45, 50}},
      {0, 15, {0, 20, 40, 50}},
      {0, 45, {0, 50}},  // the line after the part would begin at the file's end
      {0, 44, {0, 45, 50}},
      {0, 60, {0, 50}},
      {5, 12, {5, 20, 35, 50}},
      {50, 1, {50, 50}},  // the first part took the whole file: an empty last part
  };
  for (const auto& c : cases) {
    const CuttableFile file = cut(dir, lines);
    EXPECT_EQ(c.bounds, partBounds(file, c.begin, c.part, "a.txt"))
        << "from " << c.begin << ", parts of " << c.part;
  }
}

TEST(FileParts, APartReadsItsBytesAndTellsWhetherAQuoteIsAmongThem) {
  TempDir dir;
  const CuttableFile file = cut(dir, "c=1\r\n\"a\"\r\nb\r\n");
  const struct {
    off_t begin;
    off_t end;
    std::vector<std::string> fields;
    bool quoted;
  } cases[] = {
      {0, 5, {"c=1"}, false}, {0, 6, {"c=1", ""}, true},  // a quote opened by the part's last byte
      {5, 10, {"a"}, true},   {10, 13, {"b"}, false},    {13, 13, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("bytes " + std::to_string(c.begin) + " to " + std::to_string(c.end));
    const PartSource* source = nullptr;
    const std::string path = "a.txt";
    FieldReader reader = partReader(file, c.begin, c.end, path, &source);
    std::vector<std::string> fields;
    while (!reader.atEnd()) fields.emplace_back(reader.keepStart(reader.readPiece(), 100));
    EXPECT_EQ(c.fields, fields);
    EXPECT_EQ(c.quoted, source->quoted());
  }
}

}  // namespace
}  // namespace shukei
