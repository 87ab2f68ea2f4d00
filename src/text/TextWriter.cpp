#include "text/TextWriter.h"

#include <charconv>

#include "files/ReplacedFile.h"
#include "text/Encoding.h"

namespace shukei {
namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// What the buffer starts with: the block of one answer file, or the records of a small one,
// fit in it. A writer is made for every file read ahead (its block, its records), and most
// outputs are small; a large one grows the buffer a few times, once.
constexpr std::size_t kFirstBuffer = std::size_t{4} * 1024;

class FileSink : public ByteSink {
 public:
  template <typename... Arguments>
  explicit FileSink(Arguments&&... arguments) : m_file(std::forward<Arguments>(arguments)...) {}
  void write(std::string_view bytes) override { m_file.write(bytes); }
  void writeGathered(std::string_view first, std::string_view second) override {
    m_file.write(first, second);
  }
  void commit() override { m_file.commit(); }

 private:
  ReplacedFile m_file;
};

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& out) : m_out(out) {}
  void write(std::string_view bytes) override { m_out.append(bytes); }
  void commit() override {}

 private:
  std::string& m_out;
};

}  // namespace

std::unique_ptr<ByteSink> replaceFile(const std::string& path) {
  return std::make_unique<FileSink>(path, ReplacedFile::Placing::Replace);
}

std::unique_ptr<ByteSink> createNewFile(const std::string& path) {
  return std::make_unique<FileSink>(path, ReplacedFile::Placing::CreateNew);
}

std::unique_ptr<ByteSink> createNewFileAt(int folder, const std::string& name,
                                          const std::string& path) {
  return std::make_unique<FileSink>(folder, name, path, ReplacedFile::Placing::CreateNew);
}

std::unique_ptr<ByteSink> stringSink(std::string& out) { return std::make_unique<StringSink>(out); }

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink) : m_sink(std::move(sink)) {
  m_buffer.reserve(kFirstBuffer);
}

TextWriter::~TextWriter() = default;

TextWriter& TextWriter::text(std::string_view utf8) {
  encodeCp932(utf8, m_buffer);
  if (m_buffer.size() >= kBufferSize) flush();
  return *this;
}

char* putIntegerItem(char* out, std::int64_t value) {
  char* const last = out + kMostIntegerItem;
  if (value >= 0) *out++ = ' ';
  out = std::to_chars(out, last - 1, value).ptr;  // at most 20 characters, a sign included
  *out++ = ' ';
  return out;
}

TextWriter& TextWriter::integer(std::int64_t value) {
  char item[kMostIntegerItem];
  m_buffer.append(item, putIntegerItem(item, value));
  if (m_buffer.size() >= kBufferSize) flush();
  return *this;
}

TextWriter& TextWriter::encoded(std::string_view bytes) {
  // Bytes made on another thread (a file's records) are mostly many: they go out beside what
  // is buffered, copied on this thread neither into the buffer nor into the file's.
  if (bytes.size() < kGatheredBelow && m_buffer.size() + bytes.size() < kBufferSize) {
    m_buffer.append(bytes);
  } else {
    m_sink->writeGathered(m_buffer, bytes);
    m_buffer.clear();
  }
  return *this;
}

TextWriter& TextWriter::lineEnd() {
  m_buffer.append("\r\n");
  if (m_buffer.size() >= kBufferSize) flush();
  return *this;
}

void TextWriter::commit() {
  flush();
  m_sink->commit();
}

void TextWriter::flush() {
  if (m_buffer.empty()) return;
  m_sink->write(m_buffer);
  m_buffer.clear();
}

}  // namespace shukei
