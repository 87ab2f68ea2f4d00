// The read-back of a written workbook on zips made here: a member cut short, one that is no
// XML, one whose checksum is wrong, a large sheet that is only looked at for its end, and a
// file that is no zip. The members shared out among threads name the same broken member as
// the plain reading one after the other: the first in the zip's order.

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "xlsx/WorkbookCheck.h"

namespace shukei {
namespace {

struct Part {
  std::string name;
  std::string bytes;
  bool wrongChecksum = false;
};

// Writes the parts into a zip at path, deflated, or stored with a wrong checksum.
void writeZip(const std::string& path, const std::vector<Part>& parts) {
  zipFile zip = zipOpen64(path.c_str(), 0);
  ASSERT_NE(zip, nullptr);
  for (const Part& part : parts) {
    const zip_fileinfo info{};
    const auto size = static_cast<unsigned>(part.bytes.size());
    if (part.wrongChecksum) {
      ASSERT_EQ(zipOpenNewFileInZip2(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     0, 0, 1),
                ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(zip, part.bytes.data(), size), ZIP_OK);
      const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(part.bytes.data()), size);
      ASSERT_EQ(zipCloseFileInZipRaw(zip, size, crc + 1), ZIP_OK);
      continue;
    }
    ASSERT_EQ(zipOpenNewFileInZip(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_BEST_SPEED),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, part.bytes.data(), size), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The small members every case has, around the one that varies.
std::vector<Part> workbookWith(const Part& varying,
                               const Part& last = {"docProps/app.xml", "<p/>"}) {
  return {{"[Content_Types].xml", "<?xml version=\"1.0\"?>\n<Types><Default/></Types>\n"},
          {"_rels/.rels", "<Relationships></Relationships>"},
          varying,
          {"xl/styles.xml", "<styleSheet><fonts/></styleSheet>"},
          {"xl/media/image1.png", "not XML, not looked into"},
          last};
}

TEST(WorkbookCheckTest, BrokenMemberIsNamedHoweverManyThreadsRead) {
  // Beyond what is parsed: only its end tells.
  const std::string rows(static_cast<std::size_t>(kParsedXmlBytes) + 1024, ' ');
  const struct {
    const char* what;
    std::vector<Part> parts;
    std::optional<std::string> broken;
  } cases[] = {
      {"sound", workbookWith({"xl/worksheets/sheet1.xml", "<worksheet><row/></worksheet>"}),
       std::nullopt},
      {"cut short", workbookWith({"xl/worksheets/sheet1.xml", "<worksheet><row/><ro"}),
       "xl/worksheets/sheet1.xml"},
      {"empty", workbookWith({"xl/worksheets/sheet1.xml", ""}), "xl/worksheets/sheet1.xml"},
      {"no XML", workbookWith({"xl/worksheets/sheet1.xml", "<worksheet><row></worksheet>"}),
       "xl/worksheets/sheet1.xml"},
      {"wrong checksum", workbookWith({"xl/worksheets/sheet1.xml", "<worksheet/>", true}),
       "xl/worksheets/sheet1.xml"},
      {"large and whole",
       workbookWith({"xl/worksheets/sheet1.xml", "<worksheet>" + rows + "</worksheet>\n"}),
       std::nullopt},
      {"large and cut short",
       workbookWith({"xl/worksheets/sheet1.xml", "<worksheet>" + rows + "</work"}),
       "xl/worksheets/sheet1.xml"},
      {"the first of two in the zip's order",
       workbookWith({"xl/worksheets/sheet1.xml", "<worksheet><row"},
                    {"xl/worksheets/sheet2.xml", "<worksheet>" + rows}),
       "xl/worksheets/sheet1.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const std::string path = (dir.path() / "book.xlsx").string();
    writeZip(path, c.parts);
    for (const int threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(brokenWorkbookMember(path, XmlReading::Quick, threads), c.broken);
    }
  }
}

TEST(WorkbookCheckTest, FileThatIsNoZipIsBroken) {
  const test::TempDir dir;
  dir.write("book.xlsx", "PK\x03\x04 and nothing after it");
  for (const int threads : {1, 4}) {
    EXPECT_EQ(brokenWorkbookMember((dir.path() / "book.xlsx").string(), XmlReading::Quick, threads),
              std::string());
  }
  EXPECT_EQ(brokenWorkbookMember((dir.path() / "missing.xlsx").string(), XmlReading::Quick, 4),
            std::string());
}

}  // namespace
}  // namespace shukei
