#pragma once
// A zip archive of documents, written member by member through minizip (the library the
// workbook is written with): members deflated, names in UTF-8, each a regular file of mode
// 0644 as unzip and file managers expect of documents, all dated at one time.

#include <ctime>
#include <string>

namespace shukei {

class ZipArchive {
 public:
  // Creates the archive at path (replacing what stands there); every member is dated `date`
  // (local time, as a zip's dates are). ok() tells whether it could be created.
  ZipArchive(const std::string& path, std::time_t date);
  // Closes an archive not closed yet, its directory written as far as it goes.
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool ok() const { return m_zip != nullptr; }
  // Adds the file at path as the member name, read and deflated a block at a time, so that
  // a large file is never held whole; false when it cannot be read or written.
  bool add(const std::string& name, const std::string& path);
  // Writes the directory and closes the archive; false when that fails.
  bool close();

 private:
  void* m_zip = nullptr;  // minizip's zipFile, whose header stays out of this one
  std::tm m_date{};
};

}  // namespace shukei
