// bench-summary-floor OUTDIR FILE...: the floor of the summary: each file ending in .xml (the
// members of its workbook, unzipped) deflated in one zlib stream at level 1 on one thread, the
// others (its CSV and its page) copied as they are, every output written into OUTDIR and
// synced. What the summary writes, without working anything out.

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::string readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string deflated(const std::string& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    fail("deflateInit2");
  }
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) fail("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void writeSynced(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(path);
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (wrote < 0) fail(path);
    at += static_cast<std::size_t>(wrote);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) fail(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-summary-floor OUTDIR FILE...\n");
    return 2;
  }
  const std::string out = argv[1];
  for (int a = 2; a < argc; ++a) {
    const std::string path = argv[a];
    const std::string name = std::to_string(a) + "-" + path.substr(path.find_last_of('/') + 1);
    const bool xml = path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0;
    const std::string bytes = readAll(argv[a]);
    writeSynced(out + "/" + name, xml ? deflated(bytes) : bytes);
  }
  return 0;
}
