// The members of a zip written through the calls the workbook library makes, deflated each way:
// every one inflates to the bytes written, whatever its size against the blocks the parallel
// way deflates in (none, one byte, blocks and a tail, data that does not deflate), its
// flag bits tell the level it was deflated at, and the stored way's sheet is not deflated.

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "xlsx/MemberDeflation.h"

namespace shukei {
namespace {

struct Member {
  std::string name;
  std::string bytes;
};

std::vector<Member> members() {
  std::string xml;
  for (int row = 0; xml.size() < 3'500'000; ++row) {
    xml += "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(row * 7 % 1000) +
           "</v></c></row>";
  }
  std::string noise(1'300'000, '\0');
  std::mt19937 random(27);
  for (char& c : noise) c = static_cast<char>(random());
  return {{"empty.xml", ""}, {"one.xml", "<"}, {"sheet.xml", xml}, {"noise.bin", noise}};
}

// Written as the library writes a member: opened with its level, the data in pieces of 16 KiB.
void writeZip(const std::string& path, const std::vector<Member>& parts) {
  zipFile zip = zipOpen64(path.c_str(), 0);
  ASSERT_NE(zip, nullptr);
  for (const Member& part : parts) {
    const zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0),
              ZIP_OK);
    for (std::size_t at = 0; at < part.bytes.size(); at += 16384) {
      const std::string piece = part.bytes.substr(at, 16384);
      ASSERT_EQ(zipWriteInFileInZip(zip, piece.data(), static_cast<unsigned>(piece.size())),
                ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

struct Read {
  std::string bytes;
  uLong flags = 0;
  unsigned long long deflatedBytes = 0;
};

// Each member inflated by minizip, which checks its checksum at the end.
std::vector<Read> readZip(const std::string& path) {
  std::vector<Read> read;
  unzFile zip = unzOpen64(path.c_str());
  EXPECT_NE(zip, nullptr);
  if (zip == nullptr) return read;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
    Read member{std::string(static_cast<std::size_t>(info.uncompressed_size), '\0'), info.flag,
                info.compressed_size};
    std::size_t at = 0;
    for (int got = 1; got > 0 && at <= member.bytes.size(); at += static_cast<std::size_t>(got)) {
      got = unzReadCurrentFile(zip, member.bytes.data() + at,
                               static_cast<unsigned>(member.bytes.size() - at + 1));
      EXPECT_GE(got, 0);
      if (got <= 0) break;
    }
    EXPECT_EQ(at, member.bytes.size());
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << "the checksum";
    read.push_back(std::move(member));
  }
  unzClose(zip);
  return read;
}

TEST(MemberDeflationTest, EveryWayInflatesToTheBytesWritten) {
  const test::TempDir dir;
  const std::vector<Member> written = members();
  const struct {
    Deflation deflation;
    bool stored;       // in a StoredMembers
    uLong levelFlags;  // the flag bits of a member: 0 the default level, 6 the fastest
  } ways[] = {
      {Deflation::Library, false, 0},
      {Deflation::Fast, false, fastDeflationWraps() ? 6u : 0u},
      {Deflation::Parallel, false, fastDeflationWraps() ? 6u : 0u},
      {Deflation::Parallel, true, fastDeflationWraps() ? 6u : 0u},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(static_cast<int>(way.deflation) * 10 + static_cast<int>(way.stored));
    const std::string path = dir.str() + "/way.zip";
    {
      const DeflationScope scope(way.deflation);
      std::optional<StoredMembers> stored;
      if (way.stored) stored.emplace();
      writeZip(path, written);
    }
    const std::vector<Read> read = readZip(path);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t m = 0; m < read.size(); ++m) {
      EXPECT_TRUE(read[m].bytes == written[m].bytes) << written[m].name;
      EXPECT_EQ(read[m].flags & 6, way.levelFlags) << written[m].name;
    }
    // The sheet's rows shrink to a fraction, unless they are only stored (its blocks of 128
    // KiB then each a few stored blocks of zlib's, with their headers).
    const bool storedHere = way.stored && fastDeflationWraps();
    EXPECT_EQ(read[2].deflatedBytes >= written[2].bytes.size(), storedHere);
  }
}

}  // namespace
}  // namespace shukei
