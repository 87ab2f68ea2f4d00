#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/FileError.h"
#include "support/ChunkSource.h"
#include "support/TestFiles.h"
#include "text/FieldReader.h"

namespace shukei {
namespace {

using Fields = std::vector<std::string>;

// As many characters as keepStart() may keep: the field whole.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

using DribblingSource = test::ChunkSource;

// Every field joined from its pieces; no piece but a last one is empty.
Fields readAllInPieces(FieldReader reader) {
  Fields fields;
  while (!reader.atEnd()) {
    std::string field;
    for (FieldPiece piece{{}, false}; !piece.last;) {
      piece = reader.readPiece();
      EXPECT_TRUE(piece.last || !piece.text().empty()) << "after \"" << field << "\"";
      field += piece.text();
    }
    fields.push_back(field);
  }
  return fields;
}

// The first `most` characters of every field.
Fields readAllStarts(FieldReader reader, std::size_t most) {
  Fields fields;
  while (!reader.atEnd()) fields.emplace_back(reader.keepStart(reader.readPiece(), most));
  return fields;
}

// Every field whole, as keepStart() gathers it when nothing is cut.
Fields readAll(FieldReader reader) { return readAllStarts(std::move(reader), kWhole); }

struct FieldCase {
  const char* name;
  std::string bytes;
  Fields fields;
};

const FieldCase kFieldCases[] = {
    {"empty file", "", {}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"lone CR", "a\rb\r", {"a", "b"}},
    {"lone LF", "a\nb\n", {"a", "b"}},
    {"no line end at the end", "a\r\nb", {"a", "b"}},
    {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
    {"one empty line", "\r\n", {""}},
    {"empty lines between", "a\r\n\r\n\nb", {"a", "", "", "b"}},
    {"commas", "a,b,,c\r\n", {"a", "b", "", "c"}},
    {"comma at the end of the file", "a,", {"a"}},
    {"comma before a line end", "a,\r\nb", {"a", "", "b"}},
    {"comma in a header value", "t=Survey, part 1\r\n", {"t=Survey", "part 1"}},
    {"leading and trailing spaces", "  c=1-A  \r\n   \r\n", {"c=1-A", ""}},
    {"spaces inside stay", "n=Sato  Hanako\r\n", {"n=Sato  Hanako"}},
    {"spaces do not skip a line end", "a\r\n  \r\nb", {"a", "", "b"}},
    {"tab is no space", "\ta\t\r\n", {"\ta\t"}},
    {"quoted field with comma and line end", "\"a,b\r\nc\"\r\nd", {"a,b\r\nc", "d"}},
    {"quoted field keeps its spaces", "  \" a \"\r\n", {" a "}},
    {"text after the closing quote dropped", "\"a\"xyz,b\r\n\"c\" d\r\ne", {"a", "b", "c", "e"}},
    {"closing quote at the end of the file", "\"a\"", {"a"}},
    {"empty quotes", "\"\"\r\n", {""}},
    {"unclosed quote runs to the end", "\"a\r\nb,c", {"a\r\nb,c"}},
    {"quote inside an unquoted field", "a\"b,c\r\n", {"a\"b", "c"}},
    {"code page 932 text", "t=\x93\xFA\x96\x7B,\x83\x41\x83\x5C\r\n", {"t=日本", "アソ"}},
    {"UTF-8 with byte-order mark",
     "\xEF\xBB\xBF"
     "c=日本\r\n",
     {"c=日本"}},
};

TEST(FieldReader, ReadsFieldsFromMemoryAndInSmallChunks) {
  for (const auto& c : kFieldCases) {
    EXPECT_EQ(c.fields, readAll(FieldReader::fromBytes(c.bytes))) << c.name;
    EXPECT_EQ(c.fields, readAllInPieces(FieldReader::fromBytes(c.bytes))) << c.name;
    for (std::size_t step : {1U, 2U, 3U}) {
      EXPECT_EQ(c.fields, readAll(FieldReader(std::make_unique<DribblingSource>(c.bytes, step))))
          << c.name << ", " << step << " bytes at a time";
      // Pieces as small as the reads: spaces inside a field and at its end meet a piece end.
      EXPECT_EQ(c.fields,
                readAllInPieces(FieldReader(std::make_unique<DribblingSource>(c.bytes, step))))
          << c.name << ", in pieces, " << step << " bytes at a time";
    }
  }
}

// A source that holds more than it says it does, as a file that grew since it was opened.
class GrownSource : public DribblingSource {
 public:
  using DribblingSource::DribblingSource;
  std::optional<std::uint64_t> size() const override { return 10; }
};

// The reader's buffer is sized by what the source says it holds; one that holds more is read
// whole all the same, its encoding chosen from as many bytes as any other's.
TEST(FieldReader, ReadsASourceThatHoldsMoreThanItSaid) {
  std::string lines;
  Fields expected;
  for (int i = 0; i < 20000; ++i) {
    lines += "a" + std::to_string(i) + ",b\r\n";
    expected.insert(expected.end(), {"a" + std::to_string(i), "b"});
  }
  // UTF-8 only after the first few KiB: a reader that chose from fewer bytes would take the
  // file for code page 932.
  const std::string bytes = std::string(5000, 'x') + ",日本\r\n" + lines;
  expected.insert(expected.begin(), {std::string(5000, 'x'), "日本"});
  for (std::size_t step : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
    EXPECT_EQ(expected, readAll(FieldReader(std::make_unique<GrownSource>(bytes, step))))
        << step << " bytes at a time";
  }
}

TEST(FieldReader, KeepsSpacesInsideAFieldAndDropsThoseAtItsEndAcrossPieces) {
  const std::string inside = "a" + std::string(5000, ' ') + "b";
  const std::string bytes = inside + std::string(3000, ' ') + ",  " + std::string(4000, ' ') +
                            "\r\n\"" + std::string(2000, ' ') + "\"";
  const Fields expected = {inside, "", std::string(2000, ' ')};
  for (std::size_t step : {1U, 7U, 1000U}) {
    EXPECT_EQ(expected,
              readAllInPieces(FieldReader(std::make_unique<DribblingSource>(bytes, step))))
        << step << " bytes at a time";
  }
}

TEST(FieldReader, GivesTheStartOfAFieldAndDropsTheRest) {
  const std::string bytes = "c=" + std::string(200, 'a') + "\r\nt=日本語   \r\n" +
                            "x=" + std::string(98, '5') + "   " + std::string(100, ' ') +
                            "5\r\n/end";
  const Fields expected = {"c=" + std::string(3, 'a'), "t=日本語", "x=" + std::string(3, '5'),
                           "/end"};
  EXPECT_EQ(expected, readAllStarts(FieldReader::fromBytes(bytes), 5));
  // Spaces at the end of a field are dropped before it is cut; inside it they count.
  const Fields header = {"c=" + std::string(99, 'a'), "t=日本語", "x=" + std::string(98, '5') + " ",
                         "/end"};
  for (std::size_t step : {1U, 3U}) {
    EXPECT_EQ(header,
              readAllStarts(FieldReader(std::make_unique<DribblingSource>(bytes, step)), 101));
  }
}

TEST(FieldReader, TellsAFieldInProgressFromTheEnd) {
  FieldReader reader = FieldReader::fromBytes("\"ab\"junk,cd");
  const FieldPiece first = reader.readPiece();
  EXPECT_EQ("ab", first.text());
  EXPECT_TRUE(first.last);
  EXPECT_FALSE(reader.atEnd());
  reader.skipRest();  // nothing in progress: nothing dropped
  EXPECT_EQ("cd", reader.keepStart(reader.readPiece(), kWhole));
  EXPECT_TRUE(reader.atEnd());
}

TEST(FieldReader, ReadingAtTheEndGivesAnEmptyField) {
  FieldReader reader = FieldReader::fromBytes("a\r\n");
  EXPECT_EQ("a", reader.readPiece().text());
  EXPECT_TRUE(reader.atEnd());
  for (int again = 0; again < 2; ++again) {
    const FieldPiece piece = reader.readPiece();
    EXPECT_EQ("", piece.text());
    EXPECT_TRUE(piece.last);
  }
  EXPECT_TRUE(reader.atEnd());
}

TEST(FieldReader, ReportsTheEncodingItChose) {
  EXPECT_EQ(Encoding::Cp932, FieldReader::fromBytes("c=1\r\n").encoding());
  EXPECT_EQ(Encoding::Cp932, FieldReader::fromBytes("c=\x93\xFA\r\n").encoding());
  EXPECT_EQ(Encoding::Utf8, FieldReader::fromBytes("c=日本\r\n").encoding());
  EXPECT_EQ(Encoding::Utf8, FieldReader::fromBytes("\xEF\xBB\xBF"
                                                   "c=1\r\n")
                                .encoding());
}

// The source is read in chunks of 64 KiB and decoded in steps, the first of 512 bytes, the
// others of 4 KiB; fields and characters cut there must come out whole.
TEST(FieldReader, JoinsWhatTheChunkBoundaryCuts) {
  const std::size_t chunk = std::size_t{64} * 1024;
  for (std::size_t before :
       {chunk - 5, chunk - 4, chunk - 3, chunk - 2, chunk - 1, chunk, chunk + 1, std::size_t{507},
        std::size_t{509}, std::size_t{510}, std::size_t{511}, std::size_t{512}, std::size_t{513},
        std::size_t{512 + 4096 - 1}, std::size_t{512 + 4096}}) {
    const std::string first(before - 2, 'a');
    std::string bytes = first;
    bytes += "\r\nx=\x93\xFA\x96\x7B-5,\"q\r\n\"\r\n";
    bytes += first;
    bytes += "\x82";
    const Fields expected = {first, "x=日本-5", "q\r\n", first + "\xEF\xBF\xBD"};
    EXPECT_EQ(expected, readAll(FieldReader::fromBytes(bytes))) << "boundary after " << before;
  }
}

TEST(FieldReader, ReadsAFieldLongerThanManyChunksWhole) {
  const std::string longField((std::size_t{3} * 1024 * 1024) + 7, '5');
  const Fields expected = {"c=1", longField, "/end"};
  EXPECT_EQ(expected, readAll(FieldReader::fromBytes("c=1\r\n" + longField + "\r\n/end\r\n")));
  EXPECT_EQ(expected, readAll(FieldReader::fromBytes("c=1\r\n\"" + longField + "\"\r\n/end\r\n")));
}

// No piece is larger than a chunk decoded: one byte of half-width katakana becomes three.
TEST(FieldReader, HandsOutALongFieldInBoundedPieces) {
  const std::size_t most = std::size_t{3} * 64 * 1024;
  const std::string kana(std::size_t{2} * 1024 * 1024, '\xB1');  // ｱ
  for (const std::string& bytes :
       {"c=" + kana + "\r\n/end", "\"c=" + kana + "\"\r\n/end",
        "c=" + std::string(std::size_t{3} * 1024 * 1024, ' ') + "1\r\n/end"}) {
    FieldReader reader = FieldReader::fromBytes(bytes);
    std::size_t largest = 0, pieces = 0;
    for (FieldPiece piece{{}, false}; !piece.last; ++pieces) {
      piece = reader.readPiece();
      largest = std::max(largest, piece.text().size());
    }
    EXPECT_LE(largest, most);
    EXPECT_GT(pieces, 4u);
    EXPECT_EQ("/end", reader.keepStart(reader.readPiece(), kWhole));
  }
}

TEST(FieldReader, OpensFilesAndReportsWhyItCannot) {
  test::TempDir dir;
  dir.write("a.txt", "c=1\r\n\x93\xFA\r\n");
  dir.write("sub/b.txt", "");
  EXPECT_EQ((Fields{"c=1", "日"}), readAll(FieldReader::openFile(dir.str() + "/a.txt")));

  struct Case {
    const char* name;
    std::string path;
    int errorNumber;
  } cases[] = {
      {"missing file", dir.str() + "/none.txt", ENOENT},
      {"folder", dir.str() + "/sub", EISDIR},
      {"file as folder", dir.str() + "/a.txt/x", ENOTDIR},
  };
  for (const auto& c : cases) {
    try {
      FieldReader::openFile(c.path);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FileError& error) {
      EXPECT_EQ(FileError::Action::Open, error.action()) << c.name;
      EXPECT_EQ(c.path, error.path()) << c.name;
      EXPECT_EQ(c.errorNumber, error.errorNumber()) << c.name;
    }
  }
}

// The memory of the process reads as a failure at offset 0: a file that opens but cannot be read.
TEST(FieldReader, FailedReadIsAReadError) {
  const std::string path = "/proc/self/mem";
  try {
    FieldReader::openFile(path);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    if (error.action() == FileError::Action::Open) GTEST_SKIP() << error.what();
    EXPECT_EQ(FileError::Action::Read, error.action());
    EXPECT_EQ(path, error.path());
    EXPECT_EQ(EIO, error.errorNumber());
  }
}

}  // namespace
}  // namespace shukei
