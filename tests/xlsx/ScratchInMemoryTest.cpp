// A workbook whose scratch files are held in memory is the workbook written through files:
// the same members with the same bytes (a sheet's rows, which go through a scratch file of
// their own as they are written, and the parts put together at the close).

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <map>
#include <string>

#include "support/TestFiles.h"
#include "xlsx/ScratchInMemory.h"

namespace shukei {
namespace {

std::map<std::string, std::string> membersOf(const std::string& path) {
  std::map<std::string, std::string> members;
  unzFile zip = unzOpen64(path.c_str());
  EXPECT_NE(zip, nullptr);
  if (zip == nullptr) return members;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info64 info{};
    EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0),
              UNZ_OK);
    EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
    std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
    if (!bytes.empty()) {
      EXPECT_EQ(unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size())),
                static_cast<int>(bytes.size()));
    }
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
    // The time it was made is the clock's.
    if (std::string(name) != "docProps/core.xml") members[name] = bytes;
  }
  unzClose(zip);
  return members;
}

void writeWorkbook(const std::string& path, const std::string& scratch) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(scratch.c_str());  // the library's type; it only reads
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  ASSERT_NE(book, nullptr);
  for (const char* name : {"まとめ", "data"}) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, name);
    ASSERT_NE(sheet, nullptr);
    // More rows than a stream's buffer holds, so that they reach the scratch file in writes.
    for (lxw_row_t row = 0; row < 20000; ++row) {
      ASSERT_EQ(worksheet_write_number(sheet, row, 0, row * 0.5, nullptr), LXW_NO_ERROR);
      ASSERT_EQ(worksheet_write_string(sheet, row, 1, "生活アンケート", nullptr), LXW_NO_ERROR);
    }
  }
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

TEST(ScratchInMemoryTest, WorkbookIsTheOneWrittenThroughFiles) {
  const test::TempDir dir;
  writeWorkbook(dir.str() + "/files.xlsx", dir.str());
  {
    const ScratchInMemory scope;
    writeWorkbook(dir.str() + "/memory.xlsx", dir.str());
  }
  const std::map<std::string, std::string> files = membersOf(dir.str() + "/files.xlsx");
  EXPECT_GT(files.size(), 5u);
  EXPECT_GT(files.at("xl/worksheets/sheet2.xml").size(), 1'000'000u);
  EXPECT_TRUE(membersOf(dir.str() + "/memory.xlsx") == files);
}

}  // namespace
}  // namespace shukei
