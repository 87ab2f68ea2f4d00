// bench-floor FILE...: reads the files as fast as one process can, on 8 threads, and
// throws the bytes away: the floor of any command that reads them. Files are dealt to the
// threads in turn; a single file is read in 8 ranges at once. Nothing is parsed.
// bench-floor --map FILE: the file mapped instead, each of 8 threads adding up the 64-bit
// words of its range: every byte looked at, none copied out of the page cache, the floor
// of any reading of it at all.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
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
  // One buffer a thread, never zeroed: a megabyte made and zeroed for every file cost this
  // floor a fifth of its time on a folder of small files.
  thread_local const std::unique_ptr<char[]> buffer =
      std::make_unique_for_overwrite<char[]>(kBlock);
  std::size_t total = 0;
  for (off_t at = begin; end == 0 || at < end;) {
    const std::size_t want = end == 0 ? kBlock : std::min<std::size_t>(kBlock, end - at);
    const ssize_t got = ::pread(fd, buffer.get(), want, at);
    if (got <= 0) break;
    at += got;
    total += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return total;
}

// The sum of the 64-bit words of the mapped file at path, on 8 threads; 0 when it cannot
// be mapped.
std::uint64_t sumMapped(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size == 0) return 0;
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return 0;
  const char* bytes = static_cast<const char*>(mapped);
  const std::size_t share = (size / kThreads + 4095) & ~std::size_t{4095};
  std::atomic<std::uint64_t> total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::size_t begin = std::min(size, static_cast<std::size_t>(t) * share);
      const std::size_t end = std::min(size, begin + share);
#ifdef MADV_POPULATE_READ  // the range's pages mapped in one call instead of fault by fault
      ::madvise(const_cast<char*>(bytes) + begin, end - begin, MADV_POPULATE_READ);
#endif
      std::uint64_t sum = 0;
      for (std::size_t at = begin; at + 8 <= end; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        sum += word;
      }
      total += sum + 1;
    });
  }
  for (std::thread& thread : threads) thread.join();
  ::munmap(mapped, size);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--map") return sumMapped(argv[2]) > 0 ? 0 : 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-floor FILE... | bench-floor --map FILE\n");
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
