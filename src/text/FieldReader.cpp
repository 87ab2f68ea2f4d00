#include "text/FieldReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "files/FileError.h"
#include "files/FileSystem.h"
#include "text/FieldEnd.h"
#include "text/Text.h"

namespace shukei {
namespace {

constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
// The smallest buffer of a reader, however small its source says it is.
constexpr std::size_t kFewestBytes = std::size_t{4} * 1024;
// Whole lines are taken from raw bytes up to a line cut by the chunk's end, which is at most
// this long when it is a line that can be taken.
constexpr std::size_t kPlainTail = 256;
// Raw bytes are decoded this many at a time.
constexpr std::size_t kDecodeStep = std::size_t{4} * 1024;
// The first step of a reader is shorter: it holds the header lines of most answer files, whose
// answer lines are then taken from raw bytes. A whole step for each of many small files was
// a step of decoding for nothing, and the room for its text set to zero first.
constexpr std::size_t kFirstDecodeStep = 512;

class FileSource : public ByteSource {
 public:
  FileSource(UniqueFd file, std::uint64_t size, std::string path)
      : m_file(std::move(file)), m_size(size), m_path(std::move(path)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t got = 0;
    if (const int error = readSome(m_file, buffer, size, got)) {
      throw FileError(FileError::Action::Read, m_path, error);
    }
    return got;
  }
  std::optional<std::uint64_t> size() const override { return m_size; }

 private:
  UniqueFd m_file;
  std::uint64_t m_size;
  std::string m_path;
};

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : m_bytes(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, m_bytes.size() - m_offset);
    std::memcpy(buffer, m_bytes.data() + m_offset, count);
    m_offset += count;
    return count;
  }
  std::optional<std::uint64_t> size() const override { return m_bytes.size(); }

 private:
  std::string m_bytes;
  std::size_t m_offset = 0;
};

std::size_t findQuote(const std::string& text, std::size_t from) {
  const std::size_t found = text.find('"', from);
  return found == std::string::npos ? text.size() : found;
}

}  // namespace

std::unique_ptr<ByteSource> openFileSourceAt(int folder, const std::string& name,
                                             const std::string& path, bool followLink) {
  UniqueFd file;
  std::uint64_t size = 0;
  if (const int error = openForReading(folder, name, followLink, file, size)) {
    throw FileError(FileError::Action::Open, path, error);
  }
  return std::make_unique<FileSource>(std::move(file), size, path);
}

std::unique_ptr<ByteSource> openedFileSource(UniqueFd file, std::uint64_t size, std::string path) {
  return std::make_unique<FileSource>(std::move(file), size, std::move(path));
}

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
  return openFileSourceAt(kCurrentFolder, path, path);
}

std::unique_ptr<ByteSource> stringSource(std::string bytes) {
  return std::make_unique<StringSource>(std::move(bytes));
}

// Spaces held back from the end of a piece, handed out from here when the field goes on.
constexpr std::array<char, 1024> kSpaceBytes = [] {
  std::array<char, 1024> spaces{};
  spaces.fill(' ');
  return spaces;
}();
constexpr std::string_view kSpaces(kSpaceBytes.data(), kSpaceBytes.size());

// The decoded text lives in one reused buffer; text[pos] is the next character to read.
// Reading more drops everything before the piece in progress, and a piece ends where the
// decoded text ends, so the buffer holds about one decoded step whatever a field's length.
struct FieldReader::State {
  std::unique_ptr<ByteSource> source;
  Encoding encoding = Encoding::Cp932;
  Decoder decoder{Encoding::Cp932};
  // Not value-initialised: a chunk is read into it before any of its bytes is used. A chunk
  // at most, or as much as a smaller source holds: most answer files are a few hundred
  // bytes, and a reader is made for each of them.
  std::unique_ptr<char[]> raw;
  std::size_t capacity = 0;
  std::size_t rawSize = 0;
  std::size_t rawPos = 0;     // raw[rawPos, rawSize) is not decoded yet
  bool plainFromRaw = false;  // plainText() gave raw bytes
  bool decodedSome = false;   // a first step was decoded
  std::string text;
  std::size_t pos = 0;
  bool sourceEnded = false;
  bool finished = false;
  std::size_t lead = 0;  // characters before the last field, see leadingCharacters()

  enum class Field { None, Plain, Quoted, AfterQuote };
  Field field = Field::None;   // what pos is in
  std::size_t heldSpaces = 0;  // spaces of a plain field that are its end unless text follows
  std::string whole;           // keepStart() gathers pieces here

  explicit State(std::unique_ptr<ByteSource> from) : source(std::move(from)) {
    const std::optional<std::uint64_t> size = source->size();
    // One byte more than the source holds, so that the first read does not fill the buffer
    // and the next one sees the end.
    capacity = size ? static_cast<std::size_t>(
                          std::clamp<std::uint64_t>(*size + 1, kFewestBytes, kChunkSize))
                    : kChunkSize;
    raw.reset(new char[capacity]);
  }

  // Reads raw bytes after the first `from` of the chunk; gives false at the end of the source.
  bool readChunk(std::size_t from = 0) {
    rawPos = 0;
    if (sourceEnded) return false;
    // A buffer the last read filled, smaller than a chunk: the source holds more than it said
    // (a file that grew since it was opened), which is read a whole chunk at a time.
    if (rawSize == capacity && capacity < kChunkSize) widen(from);
    const std::size_t got = source->read(raw.get() + from, capacity - from);
    rawSize = from + got;
    sourceEnded = got == 0;
    return got != 0;
  }
  std::string_view rawBytes() const { return {raw.get(), rawSize}; }

  // A buffer of a whole chunk, the first `keep` bytes of the old one in it.
  void widen(std::size_t keep) {
    std::unique_ptr<char[]> wider(new char[kChunkSize]);
    std::memcpy(wider.get(), raw.get(), keep);
    raw = std::move(wider);
    capacity = kChunkSize;
  }

  // Decodes more text, first dropping text[0, keep) and moving keep and pos to match.
  // Gives false when nothing is left. Once a chunk: kept out of the per-field path.
  [[gnu::noinline]] bool more(std::size_t& keep) {
    text.erase(0, keep);
    pos -= keep;
    keep = 0;
    const std::size_t before = text.size();
    while (text.size() == before && !finished) {
      // A step at a time, so that plainText() can take the lines after it from raw bytes.
      if (rawPos < rawSize || readChunk()) {
        const std::size_t step =
            std::min(decodedSome ? kDecodeStep : kFirstDecodeStep, rawSize - rawPos);
        decoder.decode(rawBytes().substr(rawPos, step), text);
        rawPos += step;
        decodedSome = true;
      } else {
        decoder.finish(text);
        finished = true;
      }
    }
    return text.size() > before;
  }

  // Whether text[pos] exists, reading more when needed; keep as in more().
  bool available(std::size_t& keep) { return pos < text.size() || more(keep); }
  // The same, keeping nothing before pos.
  bool available() {
    std::size_t keep = pos;
    return available(keep);
  }

  // Gives the number of spaces skipped.
  std::size_t skipSpaces() {
    std::size_t skipped = 0;
    for (;;) {
      const std::size_t from = pos;
      while (pos < text.size() && text[pos] == ' ') ++pos;
      skipped += pos - from;
      if (pos < text.size() || !available()) return skipped;
    }
  }

  // Consumes the comma or line end at pos, if any; CR LF is one line end.
  void consumeTerminator(std::size_t& keep) {
    if (!available(keep)) return;
    const char ending = text[pos++];
    if (ending == '\r' && available(keep) && text[pos] == '\n') ++pos;
  }

  // Drops what follows a closing quote up to the comma or line end, and that too.
  void settle() {
    if (field == Field::AfterQuote) dropAfterQuote();
  }
  [[gnu::noinline]] void dropAfterQuote() {
    for (;;) {
      pos = findFieldEnd(text.data(), text.size(), pos);
      if (pos < text.size() || !available()) break;
    }
    std::size_t keep = pos;
    consumeTerminator(keep);
    field = Field::None;
  }

  FieldPiece startField() {
    settle();
    lead = skipSpaces();
    if (!available()) return {};  // at the end: an empty field
    if (text[pos] == '"') {
      ++lead;
      ++pos;
      field = Field::Quoted;
      return quotedPiece();
    }
    field = Field::Plain;
    return plainPiece();
  }

  FieldPiece plainPiece() {
    for (;;) {
      std::size_t start = pos;
      if (!available(start)) {  // the field ends with the file
        field = Field::None;
        return {};
      }
      const std::size_t end = findFieldEnd(text.data(), text.size(), pos);
      std::size_t trimmed = end;
      while (trimmed > start && text[trimmed - 1] == ' ') --trimmed;
      if (trimmed > start && heldSpaces > 0) return spacesPiece();  // text follows them
      if (end < text.size()) {
        const std::size_t length = trimmed - start;
        pos = end;
        heldSpaces = 0;
        consumeTerminator(start);  // may read more, moving start
        field = Field::None;
        return {std::string_view(text).substr(start, length), true};
      }
      // The decoded text ends inside the field: hand out what there is, its spaces held back.
      pos = end;
      heldSpaces += end - trimmed;
      if (trimmed > start) return {std::string_view(text).substr(start, trimmed - start), false};
    }
  }

  FieldPiece spacesPiece() {
    const std::size_t count = std::min(heldSpaces, kSpaces.size());
    heldSpaces -= count;
    return {kSpaces.substr(0, count), false};
  }

  FieldPiece quotedPiece() {
    std::size_t start = pos;
    if (!available(start)) {  // a quote never closed runs to the end of the file
      field = Field::None;
      return {};
    }
    const std::size_t quote = findQuote(text, pos);
    if (quote == text.size()) {
      pos = quote;
      return {std::string_view(text).substr(start), false};
    }
    pos = quote + 1;
    field = Field::AfterQuote;  // what follows the closing quote is no part of the field
    return {std::string_view(text).substr(start, quote - start), true};
  }

  // See FieldReader::plainText(). Where ASCII is its own decoding (code page 932, UTF-8) and
  // all that is decoded has been read, the raw bytes are given as they were read: the lines
  // taken from them are ASCII, so nothing of them is decoded, and the rest is decoded by
  // more() when the field-by-field reading comes to it.
  std::string_view plainText() {
    plainFromRaw = false;
    if (field == Field::Plain || field == Field::Quoted) return {};
    settle();
    const bool asciiKept = encoding == Encoding::Cp932 || encoding == Encoding::Utf8;
    if (!asciiKept || decoder.holdsBack()) {
      if (!available()) return {};
      return std::string_view(text).substr(pos);
    }
    const std::size_t tail = text.size() - pos;
    if (tail > 0) {
      // What is left of the decoded text goes back to its raw bytes when it is ASCII and
      // they are still at hand, so that what follows it need not be decoded either.
      if (finished || tail > kPlainTail || tail > rawPos ||
          asciiRun(text.data() + pos, tail) != tail ||
          std::memcmp(raw.get() + rawPos - tail, text.data() + pos, tail) != 0) {
        return std::string_view(text).substr(pos);
      }
      rawPos -= tail;
    }
    if (rawSize - rawPos <= kPlainTail && !sourceEnded) {
      // A line cut by the end of the chunk: its start moves to the front, more is read.
      const std::size_t left = rawSize - rawPos;
      std::memmove(raw.get(), raw.get() + rawPos, left);
      rawSize = left;
      readChunk(left);
    }
    text.clear();
    pos = 0;
    plainFromRaw = true;
    return rawBytes().substr(rawPos);
  }

  FieldPiece nextPiece() {
    switch (field) {
      case Field::Plain:
        return plainPiece();
      case Field::Quoted:
        return quotedPiece();
      case Field::None:
      case Field::AfterQuote:
        break;
    }
    return startField();
  }

  // The field whose first piece is given, at most mostCharacters of it; the rest is read and
  // dropped. A field of more than one piece is gathered in `whole`.
  std::string_view gather(FieldPiece piece, std::size_t mostCharacters) {
    // Most fields are one piece: they are given where they stand.
    if (piece.last) return firstCharacters(piece.text(), mostCharacters);
    whole.clear();
    std::size_t characters = 0;
    for (;;) {
      const std::string_view kept = firstCharacters(piece.text(), mostCharacters - characters);
      characters += countCharacters(kept);
      whole.append(kept);
      if (piece.last) return whole;
      if (characters == mostCharacters) break;
      piece = nextPiece();
    }
    while (!nextPiece().last) {
    }
    return whole;
  }
};

FieldReader::FieldReader(std::unique_ptr<ByteSource> source)
    : m_state(std::make_unique<State>(std::move(source))) {
  State& s = *m_state;
  static_assert(kChunkSize >= kDetectionWindow, "the first chunk is the detection window");
  while (s.rawSize < kDetectionWindow && s.readChunk(s.rawSize)) {
  }
  std::string_view bytes = s.rawBytes();
  s.encoding = detectEncoding(bytes, s.sourceEnded);
  s.decoder = Decoder(s.encoding);
  s.rawPos = byteOrderMarkSize(bytes);  // decoded as it is read
}

FieldReader::FieldReader(std::unique_ptr<ByteSource> source, Encoding encoding)
    : m_state(std::make_unique<State>(std::move(source))) {
  State& s = *m_state;
  s.encoding = encoding;
  s.decoder = Decoder(encoding);
  s.readChunk();  // decoded as it is read
}

FieldReader::~FieldReader() = default;
FieldReader::FieldReader(FieldReader&&) noexcept = default;
FieldReader& FieldReader::operator=(FieldReader&&) noexcept = default;

bool FieldReader::atEnd() {
  State& s = *m_state;
  if (s.field == State::Field::Plain || s.field == State::Field::Quoted) return false;
  s.settle();
  return !s.available();
}

FieldPiece FieldReader::readPiece() { return m_state->nextPiece(); }

void FieldReader::skipRest() {
  State& s = *m_state;
  while (s.field == State::Field::Plain || s.field == State::Field::Quoted) {
    if (s.nextPiece().last) return;
  }
}

std::string_view FieldReader::keepStart(FieldPiece first, std::size_t mostCharacters) {
  return m_state->gather(first, mostCharacters);
}

std::size_t FieldReader::leadingCharacters() const { return m_state->lead; }

std::string_view FieldReader::plainText() { return m_state->plainText(); }

void FieldReader::skipPlain(std::size_t bytes) {
  State& s = *m_state;
  (s.plainFromRaw ? s.rawPos : s.pos) += bytes;
}

Encoding FieldReader::encoding() const { return m_state->encoding; }

}  // namespace shukei
