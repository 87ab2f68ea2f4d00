#include "xlsx/MemberDeflation.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace shukei {
namespace {

constexpr int kAsAsked = -2;  // no level of zlib's: the one the library asks for is kept

// The level for the members opened while a scope lives (the page has one thread).
int g_level = kAsAsked;

}  // namespace

// The libraries are linked statically here: the linker binds minizip's call that opens a
// member to the wrap below (--wrap, src/CMakeLists.txt), which asks for the scope's level.
// Parallel deflates as Fast does: the page has no threads to deflate blocks on.
DeflationScope::DeflationScope(Deflation deflation) : m_saved(g_level) {
  g_level = deflation == Deflation::Library ? kAsAsked : Z_BEST_SPEED;
}

DeflationScope::~DeflationScope() { g_level = m_saved; }

// The page writes no fuzzer's workbooks: its members are deflated as asked.
StoredMembers::StoredMembers() : m_saved(false) {}

StoredMembers::~StoredMembers() { static_cast<void>(m_saved); }

bool fastDeflationWraps() { return true; }

}  // namespace shukei

extern "C" {
// minizip's own, as the linker names it beside the wrap.
int __real_zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                   const void* extrafield_local, uInt size_extrafield_local,
                                   const void* extrafield_global, uInt size_extrafield_global,
                                   const char* comment, int method, int level, int raw,
                                   int windowBits, int memLevel, int strategy, const char* password,
                                   uLong crcForCrypting, uLong versionMadeBy, uLong flagBase,
                                   int zip64);

int __wrap_zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                   const void* extrafield_local, uInt size_extrafield_local,
                                   const void* extrafield_global, uInt size_extrafield_global,
                                   const char* comment, int method, int level, int raw,
                                   int windowBits, int memLevel, int strategy, const char* password,
                                   uLong crcForCrypting, uLong versionMadeBy, uLong flagBase,
                                   int zip64) {
  const int asked = shukei::g_level == shukei::kAsAsked ? level : shukei::g_level;
  return __real_zipOpenNewFileInZip4_64(
      file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
      size_extrafield_global, comment, method, asked, raw, windowBits, memLevel, strategy, password,
      crcForCrypting, versionMadeBy, flagBase, zip64);
}
}
