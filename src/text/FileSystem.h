#pragma once
// The calls into the file system of files that are read, written whole and put in place, in
// one file (FileSystem.cpp), for the POSIX calls every platform of ours has; the two that
// differ per platform stand in text/posix/ and text/web/ (PlaceFile.h, Writeback.h). A new
// platform replaces these. Each gives 0 or the error number of its failure, and leaves the
// action and the name to report to its caller.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace shukei {

// A file descriptor, closed when its owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int fd() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  // Closes the descriptor now; gives 0 or the error number of the close.
  int reset();

 private:
  int m_fd = -1;
};

// The folder that names are relative to when no folder descriptor is given.
extern const int kCurrentFolder;

// Opens name in folder (a descriptor or kCurrentFolder) for reading, never waiting: a regular
// file only (EISDIR for a folder, kNotRegularFile for a FIFO, a device or a socket, and for a
// link in name's place unless followLink). size: the file's size as it was opened.
int openForReading(int folder, const std::string& name, bool followLink, UniqueFd& file,
                   std::uint64_t& size);
// The size of the file at path (links followed).
int sizeOf(const std::string& path, std::uint64_t& size);
// Reads up to size bytes into buffer; got is 0 at the end.
int readSome(const UniqueFd& file, char* buffer, std::size_t size, std::size_t& got);

// Opens a folder only to be named from and climbed (no right to read it needed), links
// followed; name is relative to folder (or kCurrentFolder).
int openFolder(int folder, const std::string& name, UniqueFd& opened);
// A second descriptor of the same open folder or file.
int duplicate(int fd, UniqueFd& copy);
// Which file a descriptor is, comparable across descriptors.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
int identify(int fd, FileIdentity& identity);

// Creates a new hidden file MARK + "NAME.XXXXXX" (X random; mark "." by default) beside name
// in folder, exclusively, with the mode any new file gets; its name goes to hidden (with
// name's folder part).
int createHidden(int folder, const std::string& name, std::string& hidden, UniqueFd& file,
                 std::string_view mark = ".");
// Gives file the permission bits of name in folder when that is a regular file (links
// followed); nothing to do when there is none.
int copyModeOf(int folder, const std::string& name, const UniqueFd& file);
// Writes all of the pieces (at most four), one after the other, in as few calls as the
// system takes and without joining them first.
int writeAll(const UniqueFd& file, std::initializer_list<std::string_view> pieces);
// Makes what was written durable, then closes the file.
int syncAndClose(UniqueFd& file);
// Renames hidden over name, both in folder.
int renameOver(int folder, const std::string& hidden, const std::string& name);
// Gives the file at name (a link itself, never followed) a second name, link, in folder.
int linkAt(int folder, const std::string& name, const std::string& link);
// What stands at name in folder, links not followed.
struct EntryStatus {
  FileIdentity identity;
  bool regular = false;     // a regular file, no link
  std::uint64_t names = 0;  // its hard links
};
int statusAt(int folder, const std::string& name, EntryStatus& status);
// Creates the file name in folder exclusively (no link followed), writes bytes to it and
// makes it durable.
int createDurable(int folder, const std::string& name, std::string_view bytes);
// Makes the names in the folder at path durable (its entries created, renamed, removed).
int syncFolder(const std::string& path);
// Removes name from folder; a failure is of no consequence to the caller.
void removeQuietly(int folder, const std::string& name);
// The names in the folder at path, "." and ".." left out.
int listNames(const std::string& path, std::vector<std::string>& names);
// Whether anything (a link too, wherever it points) stands at name in folder.
bool existsAt(int folder, const std::string& name);
// Whether name in folder is a folder (links followed).
bool isFolderAt(int folder, const std::string& name);

// For tests only, never set by the programs: called before each renameOver with its two names;
// an error number it gives is the rename's failure (0: the rename goes ahead). Lets a test fail
// or end the process at a chosen rename of a set of files.
using RenameFault = int (*)(const std::string& from, const std::string& to);
void setRenameFault(RenameFault fault);

}  // namespace shukei
