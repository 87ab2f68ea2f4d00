/*
 * Packs files from disk into a zip through one minizip handle, which the constructor opens and
 * close() gives up. Each add() opens a member, streams the file into it and closes it again.
 * Without a handle, add() and close() return false.
 */
#include "xlsx/ZipArchive.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

namespace shukei {
namespace {

// "Version made by" names Unix, so that unzip takes the mode from the external attributes.
constexpr uLong kMadeOnUnix = (3UL << 8) | 20;
constexpr uLong kUtf8Names = 1UL << 11;
constexpr uLong kDocumentMode = 0100644;  // a regular file, rw-r--r--
constexpr int kMemLevel = 8;              // zlib's default
constexpr std::size_t kBlock = std::size_t{1} << 16;

bool copyInto(zipFile into, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const auto buffer = std::make_unique<char[]>(kBlock);
  bool ok = true;
  std::size_t got = 0;
  // ok is tested first, so a failed write ends the loop before another read; a read of 0 bytes may
  // be the end or an error, which ferror tells apart.
  while (ok && (got = std::fread(buffer.get(), 1, kBlock, file)) > 0) {
    ok = zipWriteInFileInZip(into, buffer.get(), static_cast<unsigned>(got)) == ZIP_OK;
  }
  ok = ok && std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

ZipArchive::ZipArchive(const std::string& path, std::time_t date)
    : m_zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
  localtime_r(&date, &m_date);
}

ZipArchive::~ZipArchive() { close(); }

bool ZipArchive::add(const std::string& name, const std::string& path) {
  if (m_zip == nullptr) return false;
  zip_fileinfo info{};
  // The fields' type differs between minizip's versions.
  using Field = decltype(tm_zip::tm_sec);
  // Both structures count months from 0, but tm_year counts from 1900: 124 becomes 2024.
  info.tmz_date =
      tm_zip{static_cast<Field>(m_date.tm_sec),  static_cast<Field>(m_date.tm_min),
             static_cast<Field>(m_date.tm_hour), static_cast<Field>(m_date.tm_mday),
             static_cast<Field>(m_date.tm_mon),  static_cast<Field>(m_date.tm_year + 1900)};
  // Unix keeps the mode in the upper 16 bits: 0100644 (0x81A4) gives 0x81A40000.
  info.external_fa = kDocumentMode << 16;
  const auto zip = static_cast<zipFile>(m_zip);
  if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY,
                              nullptr, 0, kMadeOnUnix, kUtf8Names, 0) != ZIP_OK) {
    return false;
  }
  // The member is closed even when copying failed, as minizip holds one open at a time.
  const bool written = copyInto(zip, path);
  return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool ZipArchive::close() {
  if (m_zip == nullptr) return false;
  const bool closed = zipClose(static_cast<zipFile>(m_zip), nullptr) == ZIP_OK;
  // Cleared even on failure, so the destructor cannot close the handle twice.
  m_zip = nullptr;
  return closed;
}

}  // namespace shukei
