#include "xlsx/MemberDeflation.h"

#include <dlfcn.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "process/Processors.h"
#include "process/SideWork.h"

namespace shukei {
namespace {

constexpr int kAsAsked = -2;  // no level of zlib's: the one the library asks for is kept

// Blocks of this size deflate on the member's threads; one block for each thread and one more
// are under way at most, so that memory stays flat however large a member is (about 2 MiB in
// all with their output and zlib's state).
constexpr std::size_t kBlockBytes = std::size_t{128} * 1024;
constexpr unsigned kMostThreads = 4;
constexpr std::size_t kWindowBytes = std::size_t{32} * 1024;  // what deflate looks back at

// The level for the members opened on this thread.
thread_local int t_level = kAsAsked;
thread_local bool t_parallel = false;
thread_local bool t_stored = false;

int levelFor(int asked) { return t_level == kAsAsked ? asked : t_level; }

using Bytes = std::vector<unsigned char>;

// One block of a member's data and, once a worker is done with it, its deflated bytes.
struct Block {
  std::shared_ptr<const Bytes> data;
  std::shared_ptr<const Bytes> before;  // the block before it, whose end primes deflate
  bool last = false;
  int level = Z_BEST_SPEED;
  Bytes out;
  uLong crc = 0;
  bool ok = false;
  bool done = false;  // under the member's mutex
};

// A raw deflate stream at zlib's fastest level, made once for each thread and reset for each
// block: making one allocates and clears a few hundred KiB, as often as a workbook has
// members (most of them small).
class Deflater {
 public:
  Deflater() {
    m_ok = deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) ==
           Z_OK;
  }
  ~Deflater() {
    if (m_ok) deflateEnd(&m_stream);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The stream, ready for a block at level; nothing when zlib could not make one.
  z_stream* fresh(int level) {
    if (!m_ok || deflateReset(&m_stream) != Z_OK) return nullptr;
    // Before any input, a new level takes effect at once.
    if (level != m_level) {
      if (deflateParams(&m_stream, level, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
      m_level = level;
    }
    return &m_stream;
  }

 private:
  z_stream m_stream{};
  bool m_ok = false;
  int m_level = Z_BEST_SPEED;
};

// Raw deflate of a block: a block but the last ends with an empty stored block
// (Z_SYNC_FLUSH), which leaves the stream on a byte boundary for the next block.
void deflateBlock(Block& block) noexcept try {
  const Bytes& data = *block.data;
  block.crc = crc32_z(0, data.data(), data.size());
  thread_local Deflater deflater;
  z_stream* stream = deflater.fresh(block.level);
  if (stream == nullptr) return;
  bool ok = true;
  if (block.before != nullptr && !block.before->empty()) {
    const std::size_t window = std::min(kWindowBytes, block.before->size());
    ok = deflateSetDictionary(stream, block.before->data() + block.before->size() - window,
                              static_cast<uInt>(window)) == Z_OK;
  }
  block.out.resize(deflateBound(stream, data.size()) + 16);
  stream->next_in = const_cast<unsigned char*>(data.data());  // zlib's type; it only reads
  stream->avail_in = static_cast<uInt>(data.size());
  const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
  while (ok) {
    stream->next_out = block.out.data() + stream->total_out;
    stream->avail_out = static_cast<uInt>(block.out.size() - stream->total_out);
    const int status = deflate(stream, flush);
    if (status == Z_STREAM_END || (status == Z_OK && stream->avail_out > 0 && !block.last)) break;
    if (status != Z_OK && status != Z_BUF_ERROR) ok = false;
    block.out.resize(block.out.size() * 2);
  }
  block.out.resize(stream->total_out);
  block.ok = ok;
} catch (const std::bad_alloc&) {
  block.ok = false;  // the member fails, and with it the workbook
}

// minizip's own functions, which the wraps below stand in front of.
template <typename Function>
Function minizip(const char* name) {
  // NOLINTNEXTLINE: dlsym gives a function's address as a pointer to data
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Write = int (*)(zipFile, const void*, unsigned);
Write realWrite() {
  static const auto write = minizip<Write>("zipWriteInFileInZip");
  return write;
}

// The member being written on this thread, opened raw: its data gathered into blocks, the
// blocks deflated by threads of its own (started once a member is larger than a block, so
// that the many small members of a workbook start none) and written in their order as they
// are done. The writing thread deflates a block itself rather than wait for it while no
// thread has taken it (as when no thread could be started).
class ParallelMember {
 public:
  explicit ParallelMember(zipFile file) : m_file(file), m_level(t_stored ? 0 : Z_BEST_SPEED) {}
  ~ParallelMember() {
    {
      const std::lock_guard lock(m_mutex);
      m_closing = true;
      m_changed.notify_all();
    }
    m_threads.clear();  // each waits for its thread
  }
  ParallelMember(const ParallelMember&) = delete;
  ParallelMember& operator=(const ParallelMember&) = delete;

  int write(const unsigned char* bytes, std::size_t size) {
    m_size += size;
    while (size > 0) {
      if (m_filling == nullptr) {
        m_filling = std::make_shared<Bytes>();
        // The first block grows as it fills: most members of a workbook are a few KiB, and a
        // block made whole for each of them was most of what a small workbook allocated.
        if (m_previous != nullptr) m_filling->reserve(kBlockBytes);
      }
      const std::size_t taken = std::min(size, kBlockBytes - m_filling->size());
      m_filling->insert(m_filling->end(), bytes, bytes + taken);
      bytes += taken;
      size -= taken;
      if (m_filling->size() == kBlockBytes) {
        if (const int status = send(false); status != ZIP_OK) return status;
      }
    }
    return ZIP_OK;
  }

  int close() {
    if (const int status = send(true); status != ZIP_OK) return status;
    while (!m_blocks.empty()) {
      if (const int status = writeFirst(); status != ZIP_OK) return status;
    }
    return zipCloseFileInZipRaw64(m_file, m_size, m_crc);
  }

 private:
  // The block being filled is sent to be deflated (the last one of the member even when
  // empty); the first blocks sent are written once too many are under way.
  int send(bool last) {
    auto block = std::make_shared<Block>();
    block->data = m_filling != nullptr ? std::move(m_filling) : std::make_shared<Bytes>();
    block->before = m_previous;
    block->last = last;
    block->level = m_level;
    m_previous = block->data;
    m_filling = nullptr;
    m_blocks.push_back(block);
    if (m_blocks.size() > 1 || !last) startThreads();
    {
      const std::lock_guard lock(m_mutex);
      m_waiting.push_back(block);
      m_changed.notify_all();
    }
    while (m_blocks.size() > m_threads.size() + 1) {
      if (const int status = writeFirst(); status != ZIP_OK) return status;
    }
    return ZIP_OK;
  }

  void startThreads() {
    if (m_started) return;
    m_started = true;
    const auto wanted =
        static_cast<std::size_t>(std::clamp(usableProcessors(), 1, static_cast<int>(kMostThreads)));
    // Ends when told to and nothing waits; where no thread could be started, SideWork runs it
    // when it is waited for, by then with nothing to do.
    for (std::size_t t = 0; t < wanted; ++t) {
      m_threads.push_back(std::make_unique<SideWork>([this] {
        for (;;) {
          std::unique_lock lock(m_mutex);
          m_changed.wait(lock, [&] { return m_closing || !m_waiting.empty(); });
          if (m_waiting.empty()) return;
          deflateTaken(lock);
        }
      }));
    }
  }

  // Deflates the first block waiting, with m_mutex held by lock (and let go meanwhile).
  void deflateTaken(std::unique_lock<std::mutex>& lock) {
    const std::shared_ptr<Block> block = m_waiting.front();
    m_waiting.pop_front();
    lock.unlock();
    deflateBlock(*block);
    lock.lock();
    block->done = true;
    m_changed.notify_all();
  }

  // Waits for the first block sent (or deflates it) and writes it.
  int writeFirst() {
    const std::shared_ptr<Block> block = m_blocks.front();
    {
      std::unique_lock lock(m_mutex);
      while (!block->done) {
        if (!m_waiting.empty() && m_waiting.front() == block) {
          deflateTaken(lock);
        } else {
          m_changed.wait(lock);
        }
      }
    }
    m_blocks.pop_front();
    if (!block->ok) return Z_DATA_ERROR;
    m_crc = crc32_combine(m_crc, block->crc, static_cast<z_off_t>(block->data->size()));
    return realWrite()(m_file, block->out.data(), static_cast<unsigned>(block->out.size()));
  }

  zipFile m_file;
  int m_level;  // zlib's, for every block of the member
  std::shared_ptr<Bytes> m_filling;
  std::shared_ptr<const Bytes> m_previous;
  std::deque<std::shared_ptr<Block>> m_blocks;  // sent, not yet written, in their order
  ZPOS64_T m_size = 0;
  uLong m_crc = 0;
  std::mutex m_mutex;
  std::condition_variable m_changed;             // a block was sent or done, or closing
  std::deque<std::shared_ptr<Block>> m_waiting;  // sent, taken by no thread yet
  bool m_closing = false;
  bool m_started = false;
  std::vector<std::unique_ptr<SideWork>> m_threads;  // last: they end before the rest goes
};

// The member this thread writes in parallel, if any.
thread_local std::unique_ptr<ParallelMember> t_member;

}  // namespace

DeflationScope::DeflationScope(Deflation deflation) : m_saved(t_level) {
  t_level = deflation == Deflation::Library ? kAsAsked : Z_BEST_SPEED;
  t_parallel = deflation == Deflation::Parallel;
}

DeflationScope::~DeflationScope() {
  t_level = m_saved;
  t_parallel = false;
  t_member.reset();  // a member left open by a workbook that failed half way
}

StoredMembers::StoredMembers() : m_saved(t_stored) { t_stored = true; }

StoredMembers::~StoredMembers() { t_stored = m_saved; }

bool fastDeflationWraps() { return true; }

}  // namespace shukei

// The wraps: defined in the program, they are the ones the dynamic linker binds
// libxlsxwriter's calls to (a program's definitions come before its libraries'); they call
// minizip's own with the level of this thread, or, for a member deflated in parallel, open it
// raw and take its data. Nothing else of ours writes a zip.
extern "C" int zipOpenNewFileInZip4_64(zipFile file, const char* filename,
                                       const zip_fileinfo* zipfi, const void* extrafield_local,
                                       uInt size_extrafield_local, const void* extrafield_global,
                                       uInt size_extrafield_global, const char* comment, int method,
                                       int level, int raw, int windowBits, int memLevel,
                                       int strategy, const char* password, uLong crcForCrypting,
                                       uLong versionMadeBy, uLong flagBase, int zip64) {
  using Open =
      int (*)(zipFile, const char*, const zip_fileinfo*, const void*, uInt, const void*, uInt,
              const char*, int, int, int, int, int, int, const char*, uLong, uLong, uLong, int);
  static const auto open = shukei::minizip<Open>("zipOpenNewFileInZip4_64");
  if (open == nullptr || shukei::realWrite() == nullptr) return ZIP_INTERNALERROR;
  shukei::t_member.reset();
  const bool parallel =
      shukei::t_parallel && method == Z_DEFLATED && raw == 0 && password == nullptr;
  const int opened = open(file, filename, zipfi, extrafield_local, size_extrafield_local,
                          extrafield_global, size_extrafield_global, comment, method,
                          shukei::levelFor(level), parallel ? 1 : raw, windowBits, memLevel,
                          strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
  if (opened == ZIP_OK && parallel) {
    shukei::t_member = std::make_unique<shukei::ParallelMember>(file);
  }
  return opened;
}

extern "C" int zipWriteInFileInZip(zipFile file, const void* buf, unsigned len) {
  if (shukei::t_member != nullptr) {
    return shukei::t_member->write(static_cast<const unsigned char*>(buf), len);
  }
  return shukei::realWrite()(file, buf, len);
}

extern "C" int zipCloseFileInZip(zipFile file) {
  if (shukei::t_member != nullptr) {
    const std::unique_ptr<shukei::ParallelMember> member = std::move(shukei::t_member);
    return member->close();
  }
  using Close = int (*)(zipFile);
  static const auto close = shukei::minizip<Close>("zipCloseFileInZip");
  return close == nullptr ? ZIP_INTERNALERROR : close(file);
}
