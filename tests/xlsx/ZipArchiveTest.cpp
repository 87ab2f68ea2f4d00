// The archive of documents read back by minizip's reader: every member's bytes, its name in
// UTF-8, mode 0644 made on Unix and the one date; a file that cannot be read is refused
// without spoiling the members before it.

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "xlsx/ZipArchive.h"

namespace shukei {
namespace {

// The tests write archives through ZipArchive into a temporary folder and judge the result with
// minizip's own reader. Sources go to disk first, then come the add calls and close, and only then
// does readBack open the zip, since the central directory it walks is written at close. readBack
// turns each entry into a Member, in directory order, for the tests to compare. The last test has
// no archive to read and checks only what the calls return.
struct Member {
  std::string name;
  std::string bytes;
  unsigned long mode = 0;
  unsigned long madeBy = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Uses EXPECT throughout because gtest's ASSERT macros need a function returning void. A zip that
// won't open gives an empty list.
std::vector<Member> readBack(const std::string& path) {
  std::vector<Member> members;
  unzFile zip = unzOpen64(path.c_str());
  EXPECT_NE(zip, nullptr);
  if (zip == nullptr) return members;
  // An error ends this loop just as the end of the list does, so a short list shows only in what
  // the caller checks.
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[256] = {};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    Member member;
    member.name = name;
    // The upper 16 bits hold the Unix mode: 0x81A40000 gives 0x81A4, which is 0100644.
    member.mode = (info.external_fa >> 16) & 0177777;
    // The high byte names the host system, the low byte the zip version: 0x031E gives 3.
    member.madeBy = info.version >> 8;
    member.year = static_cast<int>(info.tmu_date.tm_year);
    member.month = static_cast<int>(info.tmu_date.tm_mon);
    member.day = static_cast<int>(info.tmu_date.tm_mday);
    member.hour = static_cast<int>(info.tmu_date.tm_hour);
    member.minute = static_cast<int>(info.tmu_date.tm_min);
    member.second = static_cast<int>(info.tmu_date.tm_sec);
    EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
    char buffer[4096];
    int got = 0;
    // Zero marks the end and a negative value an error, hence the check of got below. minizip
    // compares the checksum at closing only if the member was read to its end.
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
      member.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(got, 0) << member.name;
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << member.name;  // the checksum holds
    members.push_back(member);
  }
  unzClose(zip);
  return members;
}

TEST(ZipArchive, MembersAreDocumentsOfOneDateWithTheirBytes) {
  test::TempDir dir;
  const std::string large(300000, 'x');  // more than one block
  const std::vector<std::pair<std::string, std::string>> files = {{"xdata.csv", "a,b\r\n"},
                                                                  {"1年1組.txt", "c=1年1組\r\n"},
                                                                  {"empty.txt", ""},
                                                                  {"large", large}};
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  std::tm when{};
  when.tm_year = 2026 - 1900;
  // Months count from 0 here and in minizip's date, so December is 11 on both sides; the year
  // comes back in full, as 2026.
  when.tm_mon = 11;
  when.tm_mday = 31;
  when.tm_hour = 14;
  when.tm_min = 5;
  // Zip's DOS time keeps seconds in steps of two: 8 survives, 9 would not.
  when.tm_sec = 8;
  when.tm_isdst = -1;
  const std::string zipPath = dir.str() + "/all.zip";
  {
    ZipArchive archive(zipPath, std::mktime(&when));
    ASSERT_TRUE(archive.ok());
    for (const auto& [name, bytes] : files) EXPECT_TRUE(archive.add(name, dir.str() + "/" + name));
    EXPECT_TRUE(archive.close());
  }
  const std::vector<Member> members = readBack(zipPath);
  // Stops here on a mismatch, since the loop indexes both lists.
  ASSERT_EQ(members.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].first);
    EXPECT_EQ(members[i].name, files[i].first);
    EXPECT_EQ(members[i].bytes, files[i].second);
    EXPECT_EQ(members[i].mode, 0100644UL);
    EXPECT_EQ(members[i].madeBy, 3UL);  // Unix
    EXPECT_EQ(std::vector<int>({members[i].year, members[i].month, members[i].day, members[i].hour,
                                members[i].minute, members[i].second}),
              std::vector<int>({2026, 11, 31, 14, 5, 8}));
  }
}

TEST(ZipArchive, AFileThatCannotBeReadIsRefusedAndTheOthersStay) {
  test::TempDir dir;
  dir.write("a.txt", "first");
  dir.write("b.txt", "second");
  const std::string zipPath = dir.str() + "/all.zip";
  ZipArchive archive(zipPath, std::time(nullptr));
  EXPECT_TRUE(archive.add("a.txt", dir.str() + "/a.txt"));
  EXPECT_FALSE(archive.add("missing.txt", dir.str() + "/missing.txt"));
  // On Linux a folder can be opened for reading and fails only at the read, a later failure than
  // that of a missing file.
  EXPECT_FALSE(archive.add("folder", dir.str()));
  EXPECT_TRUE(archive.add("b.txt", dir.str() + "/b.txt"));
  EXPECT_TRUE(archive.close());
  EXPECT_FALSE(archive.close());  // once only
  const std::vector<Member> members = readBack(zipPath);
  std::vector<std::string> names;
  for (const Member& member : members) names.push_back(member.name + "=" + member.bytes);
  // A refused member may stand empty in the archive; those that were added are whole.
  EXPECT_NE(std::find(names.begin(), names.end(), "a.txt=first"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "b.txt=second"), names.end());
}

TEST(ZipArchive, AnArchiveThatCannotBeCreatedSaysSo) {
  ZipArchive archive("/nonexistent-folder/all.zip", std::time(nullptr));
  EXPECT_FALSE(archive.ok());
  // The source is a usual file on Linux, so the refusal tests the archive's state.
  EXPECT_FALSE(archive.add("a", "/etc/hostname"));
  EXPECT_FALSE(archive.close());
}

}  // namespace
}  // namespace shukei
