// bench-generate DIR FILES LINES: writes a valid survey folder of FILES answer files with
// LINES answer lines each into DIR (created when missing), the same bytes on every machine.
// Headers are Japanese in code page 932, answer lines follow "5555-5555-5555-5555-5555".
// Written as raw bytes so that the generator measures nothing of the system it feeds.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t kSeed = 20261218;
constexpr std::string_view kPattern = "5555-5555-5555-5555-5555";
constexpr int kMaximum = 5;

// Code page 932 bytes of the header texts.
constexpr std::string_view kYear = "\x94\x4e";   // 年
constexpr std::string_view kGroup = "\x91\x67";  // 組
constexpr std::string_view kTitle =
    "\x90\xb6\x8a\x88\x83\x41\x83\x93\x83\x50\x81\x5b\x83\x67";             // 生活アンケート
constexpr std::string_view kTeacher = "\x8e\x52\x93\x63 \x91\xbe\x98\x59";  // 山田 太郎

struct Request {
  std::filesystem::path folder;
  long files = 0;
  long lines = 0;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench-generate: %s\n", what.c_str());
  std::exit(2);
}

long positiveNumber(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0) fail(std::string("not a count: ") + text);
  return value;
}

std::string fileName(long index, long files) {
  // Wide enough that the listing's order is the order of writing.
  const int width = files > 9999 ? 6 : 5;
  char name[32];
  std::snprintf(name, sizeof name, "a%0*ld.txt", width, index + 1);
  return name;
}

void appendHeader(std::string& out, long index) {
  out += "c=";
  out += std::to_string(index / 10 % 6 + 1);
  out += kYear;
  out += std::to_string(index % 10 + 1);
  out += kGroup;
  out += "\r\nt=";
  out += kTitle;
  out += "\r\nn=";
  out += kTeacher;
  out += "\r\nx=";
  out += kPattern;
  out += "\r\n";
}

// One answer line: the pattern's separators kept, each digit an answer 0 (none) to 5.
void appendAnswerLine(std::string& out, std::mt19937_64& random) {
  std::uint64_t bits = random();
  for (const char c : kPattern) {
    if (c == '-') {
      out += c;
      continue;
    }
    out += static_cast<char>('0' + static_cast<int>(bits % (kMaximum + 1)));
    bits /= kMaximum + 1;
  }
  out += "\r\n";
}

void writeAll(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) fail(path.string() + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) fail(path.string() + ": " + std::strerror(errno));
}

// Big files are written in slices so that the generator itself stays small in memory.
void writeAnswerFile(const std::filesystem::path& path, long index, long lines,
                     std::mt19937_64& random) {
  constexpr std::size_t kSlice = 1 << 20;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) fail(path.string() + ": " + std::strerror(errno));
  std::string out;
  out.reserve(kSlice + 64);
  appendHeader(out, index);
  bool written = true;
  for (long line = 0; line < lines; ++line) {
    appendAnswerLine(out, random);
    if (out.size() >= kSlice) {
      written = written && std::fwrite(out.data(), 1, out.size(), file) == out.size();
      out.clear();
    }
  }
  out += "/end\r\n";
  written = written && std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0 || !written) fail(path.string() + ": " + std::strerror(errno));
}

Request parse(int argc, char** argv) {
  if (argc != 4) fail("usage: bench-generate DIR FILES LINES");
  return {argv[1], positiveNumber(argv[2]), positiveNumber(argv[3])};
}

}  // namespace

int main(int argc, char** argv) {
  const Request request = parse(argc, argv);
  std::error_code error;
  std::filesystem::create_directories(request.folder, error);
  if (error) fail(request.folder.string() + ": " + error.message());
  std::mt19937_64 random(kSeed);
  for (long index = 0; index < request.files; ++index) {
    writeAnswerFile(request.folder / fileName(index, request.files), index, request.lines, random);
  }
  // The class list, so that the folder also feeds the templates command.
  std::string classes;
  for (long index = 0; index < 3; ++index) {
    classes += "new" + std::to_string(index) + ".txt,1" + std::string(kYear) + ",";
    classes += std::string(kTitle) + "," + std::string(kTeacher) + "\r\n";
  }
  writeAll(request.folder / "xclasses.txt", classes);
  return 0;
}
