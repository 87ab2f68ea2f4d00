#pragma once
// Code pages. Files are read as UTF-8 when they say so (a byte-order mark, or a valid UTF-8
// start that holds a byte of 0x80 or above) and as code page 932 otherwise; in between the
// system holds UTF-8; every file it writes is code page 932.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace shukei {

enum class Encoding { Cp932, Utf8 };

// How far into a file the UTF-8 test looks: the header lines stand there.
inline constexpr std::size_t kDetectionWindow = 64 * 1024;

// The encoding of a file whose first bytes (up to kDetectionWindow of them) are given;
// atEnd says whether the file ends there. A sequence cut by the end of the window counts
// as valid.
Encoding detectEncoding(std::string_view start, bool atEnd);

// Whether the bytes begin with the UTF-8 byte-order mark.
bool hasUtf8Bom(std::string_view bytes);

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

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Appends the code page 932 form of a UTF-8 text to out; a character that code page 932
// cannot hold, and a byte that is no valid UTF-8, become "?".
void encodeCp932(std::string_view utf8, std::string& out);

}  // namespace shukei
