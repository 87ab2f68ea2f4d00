#include "xlsx/MemberDeflation.h"

#include <dlfcn.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace shukei {
namespace {

constexpr int kAsAsked = -2;  // no level of zlib's: the one the library asks for is kept

// The level for the members opened on this thread.
thread_local int t_level = kAsAsked;

int levelFor(int asked) { return t_level == kAsAsked ? asked : t_level; }

}  // namespace

DeflationScope::DeflationScope(Deflation deflation) : m_saved(t_level) {
  t_level = deflation == Deflation::Fast ? Z_BEST_SPEED : kAsAsked;
}

DeflationScope::~DeflationScope() { t_level = m_saved; }

bool fastDeflationWraps() { return true; }

}  // namespace shukei

// The wrap: defined in the program, it is the one the dynamic linker binds libxlsxwriter's call
// to (a program's definitions come before its libraries'); it calls minizip's own with the
// level of this thread. Nothing else of ours writes a zip.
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
  // NOLINTNEXTLINE: dlsym gives a function's address as a pointer to data
  static const auto minizip = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
  if (minizip == nullptr) return ZIP_INTERNALERROR;
  return minizip(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                 size_extrafield_global, comment, method, shukei::levelFor(level), raw, windowBits,
                 memLevel, strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
}
