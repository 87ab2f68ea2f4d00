#pragma once
// Code pages. Files are read as UTF-16 when they start with its byte-order mark (little or
// big endian), as UTF-8 when they say so (its byte-order mark, or a valid UTF-8 start with
// Japanese in it) and as code page 932 otherwise; in between the system holds UTF-8; every
// file it writes is code page 932. Code page 932 is the project's own tables (Cp932Table.h):
// nothing here opens a converter, so decoding and encoding cannot fail.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace shukei {

enum class Encoding { Cp932, Utf8, Utf16Le, Utf16Be };

// How far into a file the UTF-8 test looks: the header lines stand there.
inline constexpr std::size_t kDetectionWindow = std::size_t{64} * 1024;

// The encoding of a file whose first bytes (up to kDetectionWindow of them) are given;
// atEnd says whether the file ends there. Without a byte-order mark the file is UTF-8 only
// when the window is valid UTF-8 (a sequence cut by its end counts as valid) and holds a
// character of the Japanese ranges: code page 932 text of half-width katakana alone can be
// valid UTF-8 too, but never of those characters.
Encoding detectEncoding(std::string_view start, bool atEnd);

// The length of the byte-order mark the bytes begin with (UTF-8 or UTF-16), or 0.
std::size_t byteOrderMarkSize(std::string_view bytes);

// Turns bytes of one encoding into UTF-8, chunk by chunk. Bytes that do not decode become
// U+FFFD and decoding goes on. A character cut by the end of a chunk is held back for the
// next one.
class Decoder {
 public:
  explicit Decoder(Encoding encoding);
  ~Decoder();
  Decoder(Decoder&&) noexcept;
  Decoder& operator=(Decoder&&) noexcept;

  // Appends the UTF-8 of bytes to out.
  void decode(std::string_view bytes, std::string& out);
  // Appends what is held back (as U+FFFD) at the end of the input.
  void finish(std::string& out);
  // Whether the start of a character cut by the end of the last chunk is held back.
  bool holdsBack() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Appends the code page 932 form of a UTF-8 text to out; a character that code page 932
// cannot hold becomes "?". Bytes that are no valid UTF-8 (a file name copied from Windows)
// are kept when they are a code page 932 character, else become "?". The single bytes 0x80, 0xA0
// and 0xFD to 0xFF, which decode as U+0080 and U+F8F0 to U+F8F3, go back as those bytes.
void encodeCp932(std::string_view utf8, std::string& out);

// The length of the ASCII bytes at the start of data.
std::size_t asciiRun(const char* data, std::size_t size);

// Whether the bytes are valid UTF-8 throughout.
bool isValidUtf8(std::string_view bytes);

// Names from the file system as a person can read them: a name that is valid UTF-8 stays as
// it is, any other is taken as code page 932 (a name copied from a Windows share).
std::string readableName(std::string_view bytes);

// A text of UTF-8 with such names inside (a message that names a file), as a person can
// read it: each valid UTF-8 character stays, each other byte is read as code page 932, with
// the byte after it when the two are one character.
std::string readableText(std::string_view bytes);

}  // namespace shukei
