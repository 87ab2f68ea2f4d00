#include "summary/WorkbookCheck.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <array>
#include <memory>

namespace shukei {
namespace {

struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
struct ParserFree {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

bool isXml(const std::string& name) { return name.ends_with(".xml") || name.ends_with(".rels"); }

// Reads the current member to its end; its XML is parsed as it comes when xml is set.
bool memberIsSound(unzFile zip, bool xml) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(xml ? XML_ParserCreate("UTF-8") : nullptr);
  bool sound = !xml || parser != nullptr;
  std::array<char, std::size_t{64} * 1024> chunk{};
  for (;;) {
    const int got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) sound = false;
    if (got <= 0) break;
    if (sound && xml && XML_Parse(parser.get(), chunk.data(), got, XML_FALSE) != XML_STATUS_OK) {
      sound = false;
    }
  }
  if (sound && xml && XML_Parse(parser.get(), nullptr, 0, XML_TRUE) != XML_STATUS_OK) {
    sound = false;
  }
  // Closing the member compares its checksum with what was read.
  return unzCloseCurrentFile(zip) == UNZ_OK && sound;
}

}  // namespace

std::optional<std::string> brokenWorkbookMember(const std::string& path) {
  const std::unique_ptr<void, ZipCloser> zip(unzOpen64(path.c_str()));
  if (!zip) return std::string();
  int at = unzGoToFirstFile(zip.get());
  if (at != UNZ_OK) return std::string();
  for (; at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
    std::array<char, 1024> name{};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, name.data(), name.size(), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      return std::string();
    }
    if (!memberIsSound(zip.get(), isXml(name.data()))) return std::string(name.data());
  }
  if (at != UNZ_END_OF_LIST_OF_FILE) return std::string();
  return std::nullopt;
}

}  // namespace shukei
