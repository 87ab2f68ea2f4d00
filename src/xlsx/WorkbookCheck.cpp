#include "xlsx/WorkbookCheck.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "process/SideWork.h"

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

// What one thread reads members with: a buffer and a parser made once and reset for each
// member, as a workbook has dozens of members and most are small.
class MemberReader {
 public:
  MemberReader() : m_chunk(std::make_unique<char[]>(kChunkBytes)) {}

  // Reads the current member to its end; its XML is parsed as it comes when parse is set,
  // else only its end is looked at.
  bool sound(unzFile zip, bool xml, bool parse) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    XML_ParserStruct* parser = parse ? freshParser() : nullptr;
    EndCheck ends;
    bool sound = !parse || parser != nullptr;
    for (;;) {
      const int got = unzReadCurrentFile(zip, m_chunk.get(), static_cast<unsigned>(kChunkBytes));
      if (got < 0) sound = false;
      if (got <= 0) break;
      if (xml && !parse) ends.add(std::string_view(m_chunk.get(), static_cast<std::size_t>(got)));
      if (sound && parse && XML_Parse(parser, m_chunk.get(), got, XML_FALSE) != XML_STATUS_OK) {
        sound = false;
      }
    }
    if (sound && parse && XML_Parse(parser, nullptr, 0, XML_TRUE) != XML_STATUS_OK) {
      sound = false;
    }
    if (xml && !parse && !ends.whole()) sound = false;
    // Closing the member compares its checksum with what was read.
    return unzCloseCurrentFile(zip) == UNZ_OK && sound;
  }

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

  XML_ParserStruct* freshParser() {
    // A parser is reused where it can be reset, else a new one made.
    if (m_parser == nullptr || XML_ParserReset(m_parser.get(), "UTF-8") != XML_TRUE) {
      m_parser.reset(XML_ParserCreate("UTF-8"));
    }
    return m_parser.get();
  }

  std::unique_ptr<char[]> m_chunk;  // not zeroed: the inflated bytes are written into it
  std::unique_ptr<XML_ParserStruct, ParserFree> m_parser;
};

// A member as the central directory lists it.
struct Member {
  std::string name;
  unz64_file_pos at{};
  bool xml = false;
  bool parse = false;
  unsigned long long bytes = 0;
};

// The members in the order of the zip, or nothing when its directory cannot be read.
std::optional<std::vector<Member>> membersOf(unzFile zip, XmlReading reading) {
  std::vector<Member> members;
  int at = unzGoToFirstFile(zip);
  if (at != UNZ_OK) return std::nullopt;
  for (; at == UNZ_OK; at = unzGoToNextFile(zip)) {
    std::array<char, 1024> name{};
    unz_file_info64 info{};
    Member member;
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        unzGetFilePos64(zip, &member.at) != UNZ_OK) {
      return std::nullopt;
    }
    member.name = name.data();
    member.xml = isXml(member.name);
    member.parse =
        member.xml && (reading == XmlReading::Whole || info.uncompressed_size <= kParsedXmlBytes);
    member.bytes = info.uncompressed_size;
    members.push_back(std::move(member));
  }
  if (at != UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
  return members;
}

thread_local bool t_whole = false;

enum class Verdict : char { Unchecked, Sound, Broken };

// Checks the members of the given indices through zip, each index one thread's alone.
void checkMembers(unzFile zip, const std::vector<Member>& members,
                  const std::vector<std::size_t>& indices, std::vector<Verdict>& verdicts) {
  MemberReader reader;
  for (const std::size_t i : indices) {
    unz64_file_pos at = members[i].at;
    const bool sound =
        unzGoToFilePos64(zip, &at) == UNZ_OK && reader.sound(zip, members[i].xml, members[i].parse);
    verdicts[i] = sound ? Verdict::Sound : Verdict::Broken;
  }
}

// The same through a zip of its own; with no descriptor left for it they stay unchecked.
void checkMembers(const std::string& path, const std::vector<Member>& members,
                  const std::vector<std::size_t>& indices, std::vector<Verdict>& verdicts) {
  const std::unique_ptr<void, ZipCloser> zip(unzOpen64(path.c_str()));
  if (zip) checkMembers(zip.get(), members, indices, verdicts);
}

// What a member takes to check: parsing XML costs several times what inflating it does.
unsigned long long costOf(const Member& member) {
  return member.bytes * (member.parse ? 4 : 1) + 1;
}

}  // namespace

std::optional<std::string> brokenWorkbookMember(const std::string& path, XmlReading reading,
                                                int threads) {
  // The zip that lists the members is the calling thread's to read them through.
  const std::unique_ptr<void, ZipCloser> zip(unzOpen64(path.c_str()));
  if (!zip) return std::string();
  const std::optional<std::vector<Member>> members = membersOf(zip.get(), reading);
  if (!members) return std::string();
  // The largest first, each to the least loaded of the threads.
  const auto groups = static_cast<std::size_t>(std::max(1, threads));
  std::vector<std::size_t> order(members->size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&members](std::size_t a, std::size_t b) {
    return costOf((*members)[a]) > costOf((*members)[b]);
  });
  std::vector<std::vector<std::size_t>> indices(groups);
  std::vector<unsigned long long> load(groups, 0);
  for (const std::size_t i : order) {
    const auto least =
        static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    indices[least].push_back(i);
    load[least] += costOf((*members)[i]);
  }
  std::vector<Verdict> verdicts(members->size(), Verdict::Unchecked);
  {
    std::vector<std::unique_ptr<SideWork>> beside;
    for (std::size_t g = 1; g < groups; ++g) {
      if (indices[g].empty()) continue;
      beside.push_back(std::make_unique<SideWork>([&path, &members, &indices, &verdicts, g] {
        checkMembers(path, *members, indices[g], verdicts);
      }));
    }
    checkMembers(zip.get(), *members, indices[0], verdicts);
    for (const std::unique_ptr<SideWork>& work : beside) work->wait();
  }
  // What a thread found no descriptor for is read here.
  std::vector<std::size_t> left;
  for (std::size_t i = 0; i < members->size(); ++i) {
    if (verdicts[i] == Verdict::Unchecked) left.push_back(i);
  }
  checkMembers(zip.get(), *members, left, verdicts);
  for (std::size_t i = 0; i < members->size(); ++i) {
    if (verdicts[i] != Verdict::Sound) return (*members)[i].name;
  }
  return std::nullopt;
}

WholeReadBack::WholeReadBack() : m_saved(t_whole) { t_whole = true; }

WholeReadBack::~WholeReadBack() { t_whole = m_saved; }

XmlReading closingReading() { return t_whole ? XmlReading::Whole : XmlReading::Quick; }

}  // namespace shukei
