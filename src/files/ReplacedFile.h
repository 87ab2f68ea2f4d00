#pragma once
// The one way a file is written whole: under a hidden temporary name in its own folder, put
// in place only once complete, so that no file is ever seen half written under its name and a
// previous file stays whole until then. Destroyed before that, or ended by SIGINT, SIGTERM or
// SIGHUP, it leaves no hidden file behind.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "files/FileError.h"
#include "files/FileSystem.h"
#include "process/PendingFiles.h"

namespace shukei {

// Bytes written in pieces of at least this size go to the file as they are, beside what was
// gathered before them, in one call; smaller ones are gathered first.
inline constexpr std::size_t kGatheredBelow = std::size_t{16} * 1024;

class ReplacedFile {
 public:
  // How the file is put in place: renamed over a previous file, whose permission bits it
  // takes (a report only its owner could read stays so), or linked where nothing may stand
  // yet (EEXIST when something does, or a link does, now or when it is put in place).
  enum class Placing { Replace, CreateNew };

  // The file at path (relative to the working folder, or absolute). Its hidden name is mark,
  // the file's name, "." and six random letters.
  ReplacedFile(const std::string& path, Placing placing, std::string_view mark = ".");
  // The file name in the open folder descriptor folder, of which the file keeps a copy; path
  // is the name failures report. Both throw FileError (Create).
  ReplacedFile(int folder, std::string name, std::string path, Placing placing,
               std::string_view mark = ".");
  ~ReplacedFile();
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // The name failures report.
  const std::string& path() const { return m_path; }
  // Where the bytes go until the file is in place (relative to the working folder), for a
  // library that writes the file itself; only for a file given by path.
  const std::string& temporaryPath() const { return m_hidden; }

  // Appends first, then second (small writes are gathered, large ones written uncopied).
  // Throws FileError (Write).
  void write(std::string_view first, std::string_view second = {});
  // Writes out what was gathered and makes the file durable; once it has, nothing more.
  // Throws FileError (Write).
  void finish();
  // Puts the finished file in place. Throws FileError (Create).
  void putInPlace();
  // finish(), then putInPlace().
  void commit();
  // Whether a folder stands where the file is to be put, which no rename replaces.
  bool placeTakenByFolder() const { return isFolderAt(m_folder, m_name); }

 private:
  friend class ReplacedSet;  // puts a set in place by its own steps

  // Writes what was gathered, then first and second, in one call.
  void writeOut(std::string_view first, std::string_view second);
  [[noreturn]] void fail(FileError::Action action, int error) const;

  UniqueFd m_ownFolder;  // the copy of a folder descriptor given, if any
  int m_folder;          // what the names are relative to
  std::string m_name;    // the file's name in m_folder
  std::string m_path;    // the name failures report
  std::string m_hidden;  // the hidden temporary's name in m_folder
  Placing m_placing;
  UniqueFd m_file;
  std::optional<PendingFile> m_pending;  // in the signal handler's table until in place
  std::string m_buffer;
  off_t m_size = 0;         // bytes written to the file
  off_t m_handedOver = 0;   // bytes whose writing to the disk has been started
  bool m_finished = false;  // durable
  bool m_placed = false;
};

// Finishes every file, then puts them all in place: a failure before the first is put in
// place (a folder standing in an output's place, too) leaves every previous file as it was.
// Throws FileError.
void commitAll(std::initializer_list<ReplacedFile*> files);

}  // namespace shukei
