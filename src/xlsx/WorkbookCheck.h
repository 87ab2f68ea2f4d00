#pragma once
// A written workbook read back: every member of the zip inflates to what its checksum says,
// and every XML member is whole. The workbook library writes its parts through scratch files
// without looking at the result of a write, so a full disk or a file size limit met there
// gives a workbook that no spreadsheet opens, and nothing else tells.

#include <optional>
#include <string>

namespace shukei {

enum class XmlReading {
  // An XML member must be well-formed (parsed by expat); one beyond kParsedXmlBytes (the
  // rows of a large sheet) need only end with the end tag of its first element, as a part cut
  // short never does: parsing a sheet of a million rows would take longer than writing it.
  Quick,
  Whole,  // every XML member must be well-formed: what a reader needs
};

inline constexpr unsigned long long kParsedXmlBytes = 16ull << 20;

// The name of the first member that is broken (or "" when the zip itself cannot be read);
// nothing when the whole workbook is sound. The members are shared out among threads (the
// calling one and threads - 1 beside it, the largest member first to the least loaded), each
// reading through a zip of its own: a large workbook's sheets inflate and parse at once.
// With 1 they are read one after the other, the plain way, which a test compares with.
std::optional<std::string> brokenWorkbookMember(const std::string& path, XmlReading reading,
                                                int threads = 1);

// While it lives, a workbook closed on this thread (Workbook::close) is read back with
// XmlReading::Whole instead of Quick, and on this thread alone instead of up to four: a
// fuzzer's, which then needs no reading of its own and starts no threads for each input.
class WholeReadBack {
 public:
  WholeReadBack();
  ~WholeReadBack();
  WholeReadBack(const WholeReadBack&) = delete;
  WholeReadBack& operator=(const WholeReadBack&) = delete;

 private:
  bool m_saved;
};

// How a workbook closed on this thread now is read back.
XmlReading closingReading();

}  // namespace shukei
