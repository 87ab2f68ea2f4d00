// The zip of a run's files behind the page's "すべてを zip で保存", made in the worker by the
// minizip and zlib that the module carries for the workbook: members deflated, UTF-8 names,
// each a document of mode 0644 dated at the time of the run, as unzip and every file manager
// expect of documents (whatever mode the memory file system gave the file).

#include <emscripten.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>

namespace {

// "Version made by" names Unix, so that unzip takes the mode from the external attributes.
constexpr uLong kMadeOnUnix = (3UL << 8) | 20;
constexpr uLong kUtf8Names = 1UL << 11;
constexpr uLong kDocumentMode = 0100644;  // a regular file, rw-r--r--
constexpr int kMemLevel = 8;              // zlib's default

zipFile archive = nullptr;
tm_zip runDate{};

// Deflates the file at path into the open member a block at a time, so that the module's
// memory (which never shrinks) does not grow by the size of a large export.
bool copyInto(zipFile into, const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  static char buffer[1 << 16];
  bool ok = true;
  std::size_t got = 0;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    ok = zipWriteInFileInZip(into, buffer, static_cast<unsigned>(got)) == ZIP_OK;
  }
  ok = ok && std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

extern "C" {

// Starts the archive at path, every member dated now (local time, as a zip's dates are).
EMSCRIPTEN_KEEPALIVE bool shukeiZipBegin(const char* path) {
  if (archive != nullptr) zipClose(archive, nullptr);
  archive = zipOpen64(path, APPEND_STATUS_CREATE);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  runDate = tm_zip{local.tm_sec,  local.tm_min, local.tm_hour,
                   local.tm_mday, local.tm_mon, local.tm_year + 1900};
  return archive != nullptr;
}

// Adds the file at path as the member name; false when it cannot be read or written.
EMSCRIPTEN_KEEPALIVE bool shukeiZipAdd(const char* name, const char* path) {
  if (archive == nullptr) return false;
  zip_fileinfo info{};
  info.tmz_date = runDate;
  info.external_fa = kDocumentMode << 16;
  if (zipOpenNewFileInZip4_64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY,
                              nullptr, 0, kMadeOnUnix, kUtf8Names, 0) != ZIP_OK) {
    return false;
  }
  const bool written = copyInto(archive, path);
  return zipCloseFileInZip(archive) == ZIP_OK && written;
}

// Writes the central directory and closes the archive.
EMSCRIPTEN_KEEPALIVE bool shukeiZipEnd() {
  if (archive == nullptr) return false;
  const bool closed = zipClose(archive, nullptr) == ZIP_OK;
  archive = nullptr;
  return closed;
}
}
