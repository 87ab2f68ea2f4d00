#include "xlsx/ScratchInMemory.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace shukei {
namespace {

thread_local bool t_inMemory = false;

// A scratch file's bytes and where the stream is in them.
struct MemoryFile {
  std::string bytes;
  std::size_t at = 0;
};

ssize_t readMemory(void* cookie, char* buffer, std::size_t size) {
  auto* file = static_cast<MemoryFile*>(cookie);
  const std::size_t left = file->at < file->bytes.size() ? file->bytes.size() - file->at : 0;
  const std::size_t taken = std::min(size, left);
  std::memcpy(buffer, file->bytes.data() + file->at, taken);
  file->at += taken;
  return static_cast<ssize_t>(taken);
}

ssize_t writeMemory(void* cookie, const char* buffer, std::size_t size) {
  auto* file = static_cast<MemoryFile*>(cookie);
  try {
    if (file->at + size > file->bytes.size()) file->bytes.resize(file->at + size);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return 0;  // a failed write, which the stream remembers
  }
  std::memcpy(file->bytes.data() + file->at, buffer, size);
  file->at += size;
  return static_cast<ssize_t>(size);
}

int seekMemory(void* cookie, off64_t* offset, int whence) {
  auto* file = static_cast<MemoryFile*>(cookie);
  off64_t from = 0;
  if (whence == SEEK_CUR) from = static_cast<off64_t>(file->at);
  if (whence == SEEK_END) from = static_cast<off64_t>(file->bytes.size());
  if (from + *offset < 0) {
    errno = EINVAL;
    return -1;
  }
  *offset += from;
  file->at = static_cast<std::size_t>(*offset);
  return 0;
}

int closeMemory(void* cookie) {
  delete static_cast<MemoryFile*>(cookie);
  return 0;
}

FILE* memoryFile() {
  auto* file = new (std::nothrow) MemoryFile;
  if (file == nullptr) return nullptr;
  FILE* stream = fopencookie(file, "w+", {readMemory, writeMemory, seekMemory, closeMemory});
  if (stream == nullptr) delete file;
  return stream;
}

}  // namespace

ScratchInMemory::ScratchInMemory() : m_saved(t_inMemory) { t_inMemory = true; }

ScratchInMemory::~ScratchInMemory() { t_inMemory = m_saved; }

bool scratchInMemory() { return t_inMemory; }

}  // namespace shukei

// The wrap: defined in the program, it is the one the dynamic linker binds the library's
// call to; out of a ScratchInMemory it calls the library's own.
extern "C" FILE* lxw_tmpfile(char* tmpdir) {
  if (shukei::t_inMemory) return shukei::memoryFile();
  using Make = FILE* (*)(char*);
  // NOLINTNEXTLINE: dlsym gives a function's address as a pointer to data
  static const auto library = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "lxw_tmpfile"));
  return library == nullptr ? nullptr : library(tmpdir);
}
