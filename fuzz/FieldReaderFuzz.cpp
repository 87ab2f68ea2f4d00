// Arbitrary bytes through the decoding, the field reader and the walk through an answer file.
// Findings besides crashes: a field that is no valid UTF-8, a reader that stops advancing, a
// result that depends on how the bytes arrive (all at once, or a few bytes per read as from
// a slow file) or on whether a field is read whole or in pieces, and a walk that does not end
// in exactly one end or fault, or whose fault points at another character than the one its
// line holds at that column (the field's lead counted in), or that checks and counts
// otherwise when it takes whole runs of lines than line by line.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "answers/AnswerFile.h"
#include "answers/CheckingHandler.h"
#include "text/Encoding.h"
#include "text/FieldReader.h"

namespace {

using shukei::fuzz::finding;

// Hands out the bytes in pieces of 1 to 7 bytes, so that characters, CR LF pairs and
// quotes fall across the reader's buffer boundaries.
class TrickleSource : public shukei::ByteSource {
 public:
  explicit TrickleSource(std::string bytes) : m_bytes(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t piece = std::min({size, m_bytes.size() - m_at, m_step % 7 + 1});
    std::copy_n(m_bytes.data() + m_at, piece, buffer);
    m_at += piece;
    m_step += 3;
    return piece;
  }

 private:
  std::string m_bytes;
  std::size_t m_at = 0;
  std::size_t m_step = 0;
};

bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::vector<std::string> readAll(shukei::FieldReader reader, std::size_t size) {
  std::vector<std::string> fields;
  while (!reader.atEnd()) {
    const std::string_view field =
        reader.keepStart(reader.readPiece(), std::numeric_limits<std::size_t>::max());
    if (!isUtf8(field)) finding("a field is no valid UTF-8");
    // The field as its line holds it: its lead (spaces, an opening quote) stands before it.
    fields.push_back(std::string(reader.leadingCharacters(), ' ') + std::string(field));
    // Every field but an empty last one consumes at least one byte.
    if (fields.size() > size + 1) finding("the reader does not advance");
  }
  return fields;
}

// Every field joined from its pieces, as a slow file hands them out.
std::vector<std::string> readAllInPieces(shukei::FieldReader reader, std::size_t size) {
  std::vector<std::string> fields;
  while (!reader.atEnd()) {
    shukei::FieldPiece piece = reader.readPiece();
    // As readAll() gives it: the lead, counted as the field starts, before the field.
    std::string field(reader.leadingCharacters(), ' ');
    for (;;) {
      if (!piece.last && piece.text().empty()) finding("a piece before the last is empty");
      field += piece.text();
      if (field.size() > 3 * size + 3) finding("a field in pieces grows without end");
      if (piece.last) break;
      piece = reader.readPiece();
    }
    fields.push_back(std::move(field));
    if (fields.size() > size + 1) finding("the reader does not advance");
  }
  return fields;
}

void checkDecoderChunks(const std::string& bytes, shukei::Encoding encoding) {
  std::string whole;
  shukei::Decoder one(encoding);
  one.decode(bytes, whole);
  one.finish(whole);
  std::string pieces;
  shukei::Decoder many(encoding);
  const std::size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % bytes.size();
  many.decode(std::string_view(bytes).substr(0, cut), pieces);
  many.decode(std::string_view(bytes).substr(cut), pieces);
  many.finish(pieces);
  if (whole != pieces) finding("decoding depends on where the chunks are cut");
  if (!isUtf8(whole)) finding("decoding gives no valid UTF-8");
  std::string encoded;
  shukei::encodeCp932(whole, encoded);
}

// Checks the pattern and the answer lines as the tally does, and keeps how the walk ended.
class CheckingHandler : public shukei::AnswerHandler {
 public:
  std::optional<shukei::Stop> pattern(std::string_view text) override {
    shukei::Stop stop{shukei::Rule::BadPattern};
    m_pattern = shukei::readPattern(text, &stop);
    if (!m_pattern) return stop;
    return std::nullopt;
  }
  std::optional<shukei::Stop> answerPiece(long, std::string_view piece, bool last) override {
    if (m_endings > 0) finding("the walk went on after it ended");
    std::optional<shukei::Stop> stop =
        shukei::readAnswerPiece(piece, *m_pattern, m_position, [](int, std::uint8_t) {});
    if (!stop && last) stop = shukei::endAnswerLine(m_position, *m_pattern, piece.size());
    if (stop || last) m_position = 0;
    return stop;
  }
  void end(long) override { ++m_endings; }
  void fault(const shukei::Fault& fault) override {
    ++m_endings;
    m_fault = fault;
  }
  int endings() const { return m_endings; }
  const std::optional<shukei::Fault>& broken() const { return m_fault; }

 private:
  std::optional<shukei::Pattern> m_pattern;
  std::optional<shukei::Fault> m_fault;
  int m_endings = 0;
  int m_position = 0;  // digit positions read of the line in pieces
};

// The character that begins at a 1-based column of a UTF-8 line; empty just past its end.
std::string characterAt(std::string_view line, long column) {
  long seen = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80 || ++seen != column) continue;
    std::size_t end = i + 1;
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    return std::string(line.substr(i, end - i));
  }
  if (seen + 1 != column) finding("a fault's column lies beyond its line");
  return {};
}

bool sameFault(const std::optional<shukei::Fault>& a, const std::optional<shukei::Fault>& b) {
  if (!a || !b) return !a && !b;
  return a->rule == b->rule && a->line == b->line && a->column == b->column &&
         a->position == b->position && a->character == b->character;
}

void checkAnswerWalk(const std::string& bytes, const std::vector<std::string>& fields) {
  shukei::FieldReader reader = shukei::FieldReader::fromBytes(bytes);
  CheckingHandler handler;
  shukei::readAnswerFile(reader, handler);
  if (handler.endings() != 1) finding("the walk did not end in exactly one end or fault");
  // Lines in pieces of a few bytes end the walk where whole lines do.
  shukei::FieldReader trickled(std::make_unique<TrickleSource>(bytes));
  CheckingHandler inPieces;
  shukei::readAnswerFile(trickled, inPieces);
  if (!sameFault(handler.broken(), inPieces.broken())) {
    finding("the walk breaks elsewhere when its lines come in pieces");
  }
  const std::optional<shukei::Fault>& fault = handler.broken();
  if (!fault) return;
  if (fault->rule == shukei::Rule::NoEndMarker) {
    if (fault->line != static_cast<long>(fields.size()) + 1 || fault->column != 1) {
      finding("a missing end marker is not placed on the line after the last");
    }
    return;
  }
  if (fault->line < 1 || static_cast<std::size_t>(fault->line) > fields.size()) {
    finding("a fault's line is not a line of the file");
  }
  const std::string& line = fields[static_cast<std::size_t>(fault->line - 1)];
  if (characterAt(line, fault->column) != fault->character) {
    finding("a fault's character is not the one at its column");
  }
}

// How the checking handler of the tally and the summary ended a walk.
struct Checked {
  bool ended = false;
  std::optional<shukei::Fault> fault;
  std::int64_t lines = 0;
  std::int64_t blank = 0;
  shukei::PositionCounts counts;
};

class CheckedHandler : public shukei::CheckingHandler {
 public:
  CheckedHandler(Checked& checked, shukei::BlankLines blank)
      : CheckingHandler({&m_text, &m_text, &m_text, &m_text}, checked.counts, blank),
        m_checked(checked) {}

 private:
  void fileChecked() override { keep(); }
  void ruleBroken(const shukei::Fault& fault) override {
    keep();
    m_checked.fault = fault;
  }
  void keep() {
    m_checked.ended = true;
    m_checked.lines = checkedLines();
    m_checked.blank = blankLines();
  }

  Checked& m_checked;
  std::string m_text;
};

Checked checkedWalk(shukei::FieldReader reader, shukei::BlankLines blank, shukei::LineRuns runs) {
  Checked checked;
  CheckedHandler handler(checked, blank);
  shukei::readAnswerFile(reader, handler, runs);
  return checked;
}

bool sameCounts(const Checked& a, const Checked& b) {
  // The lines with no answer follow from the lines once the file ended good.
  const std::uint8_t first = a.fault ? 1 : 0;
  for (int p = 1; p <= shukei::kMaxPositions; ++p) {
    for (std::uint8_t v = first; v <= 9; ++v) {
      if (a.counts.at(p)[v] != b.counts.at(p)[v]) return false;
    }
  }
  return true;
}

void checkLineRuns(const std::string& bytes) {
  for (const shukei::BlankLines blank : {shukei::BlankLines::Counted, shukei::BlankLines::Apart}) {
    const Checked plain =
        checkedWalk(shukei::FieldReader::fromBytes(bytes), blank, shukei::LineRuns::Refused);
    for (const bool trickled : {false, true}) {
      const Checked taken =
          checkedWalk(trickled ? shukei::FieldReader(std::make_unique<TrickleSource>(bytes))
                               : shukei::FieldReader::fromBytes(bytes),
                      blank, shukei::LineRuns::Taken);
      const bool same = taken.ended == plain.ended && sameFault(taken.fault, plain.fault) &&
                        (!plain.fault || taken.fault->maximum == plain.fault->maximum) &&
                        taken.lines == plain.lines && taken.blank == plain.blank &&
                        sameCounts(taken, plain);
      if (!same) finding("runs of lines taken at once check or count otherwise than line by line");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = shukei::fuzz::bytesOf(data, size);
  const auto atOnce = readAll(shukei::FieldReader::fromBytes(bytes), size);
  const auto trickled = readAll(shukei::FieldReader(std::make_unique<TrickleSource>(bytes)), size);
  if (atOnce != trickled) finding("the fields depend on how the bytes arrive");
  const auto pieces =
      readAllInPieces(shukei::FieldReader(std::make_unique<TrickleSource>(bytes)), size);
  if (atOnce != pieces) finding("the fields joined from their pieces differ");
  checkAnswerWalk(bytes, atOnce);
  checkLineRuns(bytes);
  checkDecoderChunks(bytes, shukei::Encoding::Cp932);
  checkDecoderChunks(bytes, shukei::Encoding::Utf8);
  checkDecoderChunks(bytes, shukei::Encoding::Utf16Le);
  checkDecoderChunks(bytes, shukei::Encoding::Utf16Be);
  return 0;
}
