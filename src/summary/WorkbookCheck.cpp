#include "summary/WorkbookCheck.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace shukei {
namespace {

struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
struct ParserFree {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

bool isXml(const std::string& name) { return name.ends_with(".xml") || name.ends_with(".rels"); }

// Whether an XML text, given in pieces, ends with the end tag of its first element.
class EndCheck {
 public:
  void add(std::string_view piece) {
    if (!m_firstDone && m_head.size() < kHead)
      m_head.append(piece.substr(0, kHead - m_head.size()));
    m_tail.append(piece);
    if (m_tail.size() > 2 * kTail) m_tail.erase(0, m_tail.size() - kTail);
    if (!m_firstDone) findFirst();
  }
  bool whole() {
    findFirst();
    std::string_view tail = m_tail;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) {
      tail.remove_suffix(1);
    }
    return m_firstDone && !m_first.empty() && tail.ends_with("</" + m_first + ">");
  }

 private:
  static constexpr std::size_t kHead = 4096;  // the declaration and the first element's name
  static constexpr std::size_t kTail = 1024;
  // The name of the first element: after "<", not a declaration ("<?") or a comment ("<!").
  void findFirst() {
    for (std::size_t at = m_head.find('<'); at != std::string::npos;
         at = m_head.find('<', at + 1)) {
      if (at + 1 >= m_head.size()) return;
      if (m_head[at + 1] == '?' || m_head[at + 1] == '!') continue;
      const std::size_t end = m_head.find_first_of(" \t\r\n/>", at + 1);
      if (end == std::string::npos) return;
      m_first = m_head.substr(at + 1, end - at - 1);
      m_firstDone = true;
      return;
    }
  }

  std::string m_head;
  std::string m_tail;
  std::string m_first;
  bool m_firstDone = false;
};

// Reads the current member to its end; its XML is parsed as it comes when parse is set,
// else only its end is looked at.
bool memberIsSound(unzFile zip, bool xml, bool parse) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(parse ? XML_ParserCreate("UTF-8") : nullptr);
  EndCheck ends;
  bool sound = !parse || parser != nullptr;
  std::array<char, std::size_t{64} * 1024> chunk{};
  for (;;) {
    const int got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) sound = false;
    if (got <= 0) break;
    if (xml && !parse) ends.add(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    if (sound && parse && XML_Parse(parser.get(), chunk.data(), got, XML_FALSE) != XML_STATUS_OK) {
      sound = false;
    }
  }
  if (sound && parse && XML_Parse(parser.get(), nullptr, 0, XML_TRUE) != XML_STATUS_OK) {
    sound = false;
  }
  if (xml && !parse && !ends.whole()) sound = false;
  // Closing the member compares its checksum with what was read.
  return unzCloseCurrentFile(zip) == UNZ_OK && sound;
}

}  // namespace

std::optional<std::string> brokenWorkbookMember(const std::string& path, XmlReading reading) {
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
    const bool xml = isXml(name.data());
    const bool parse =
        xml && (reading == XmlReading::Whole || info.uncompressed_size <= kParsedXmlBytes);
    if (!memberIsSound(zip.get(), xml, parse)) return std::string(name.data());
  }
  if (at != UNZ_END_OF_LIST_OF_FILE) return std::string();
  return std::nullopt;
}

}  // namespace shukei
