#pragma once
// An output written under a hidden temporary name in its own folder and put in place by
// commit(), so that the previous file stays whole until the new one is complete. Destroyed
// uncommitted, or by SIGINT, SIGTERM or SIGHUP, it removes its temporary file.

#include <optional>
#include <string>
#include <string_view>

#include "process/PendingFiles.h"

namespace shukei {

class StagedFile {
 public:
  // Creates the temporary file beside path. Throws FileError (Create).
  explicit StagedFile(std::string path);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::string& path() const { return m_path; }
  // Where the bytes go until commit(); another writer may write the file there itself.
  const std::string& temporaryPath() const { return m_temporary; }

  // Appends bytes (buffered). Throws FileError (Write).
  void write(std::string_view bytes);
  // Writes out the buffer and makes the file durable. Throws FileError (Write).
  void finish();
  // Renames the finished file over path. Throws FileError (Create).
  void commit();

 private:
  void flush();

  std::string m_path;
  std::string m_temporary;
  std::string m_buffer;
  int m_fd = -1;
  bool m_committed = false;
  std::optional<PendingFile> m_pending;  // in the signal handler's table until committed
};

// Finishes every file, then puts them all in place: a failure before the first rename
// leaves every previous file as it was. Throws FileError.
void commitAll(std::initializer_list<StagedFile*> files);

}  // namespace shukei
