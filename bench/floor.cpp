// bench-floor FILE...: reads the files as fast as one process can, on 8 threads, and
// throws the bytes away: the floor of any command that reads them. Files are dealt to the
// threads in turn; a single file is read in 8 ranges at once. Nothing is parsed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr std::size_t kBlock = 1 << 20;

// Reads [begin, end) of the file at path (end 0: to its end); gives the bytes read.
std::size_t readRange(const char* path, off_t begin, off_t end) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    std::exit(1);
  }
  std::vector<char> buffer(kBlock);
  std::size_t total = 0;
  for (off_t at = begin; end == 0 || at < end;) {
    const std::size_t want = end == 0 ? kBlock : std::min<std::size_t>(kBlock, end - at);
    const ssize_t got = ::pread(fd, buffer.data(), want, at);
    if (got <= 0) break;
    at += got;
    total += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-floor FILE...\n");
    return 2;
  }
  std::atomic<std::size_t> total = 0;
  std::vector<std::thread> threads;
  if (argc == 2) {
    struct stat info {};
    if (::stat(argv[1], &info) != 0) return 1;
    const off_t share = info.st_size / kThreads + 1;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] { total += readRange(argv[1], t * share, (t + 1) * share); });
    }
  } else {
    std::atomic<int> next = 1;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = next++; i < argc; i = next++) total += readRange(argv[i], 0, 0);
      });
    }
  }
  for (std::thread& thread : threads) thread.join();
  return total > 0 ? 0 : 1;
}
