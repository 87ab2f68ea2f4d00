#pragma once
// Files of one folder replaced together or not at all (a report in several formats): each
// previous file keeps a second name until the last new one is in place, and a small record,
// durable before the first rename and removed after the last, names the set's files, so that
// a run ended midway is completed or undone by the next one. Every name the set makes
// carries a mark no user would choose.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/FileError.h"

namespace shukei {

class ReplacedFile;

// A failure to put a set in place. previousStands(): every previous file stands as it was
// (those put in place already were put back); else the record stays, for the next run.
class SetNotReplaced : public FileError {
 public:
  SetNotReplaced(const FileError& error, bool previousStands)
      : FileError(error), m_previousStands(previousStands) {}
  bool previousStands() const { return m_previousStands; }

 private:
  bool m_previousStands;
};

class ReplacedSet {
 public:
  struct Places {
    std::string folder;              // where the files are (a path)
    std::vector<std::string> names;  // the files' names, which a record may name
    std::string stagingMark;         // the head of a new file's hidden name (ReplacedFile)
    std::string keptMark;            // the head of the name a previous file keeps meanwhile
    std::string record;              // the record's name
  };
  enum class Recovery { None, Completed, Undone };
  struct Entry;  // a file of the set as its record names it

  explicit ReplacedSet(Places places) : m_places(std::move(places)) {}

  // Finishes every file (each made with the staging mark, in the folder), then puts them all
  // in place. Throws SetNotReplaced.
  void replace(std::initializer_list<ReplacedFile*> files) const;
  // Completes the replacement that a record tells of, when every new file is there, or else
  // puts the previous files back; then removes the record. None when there is no record (or
  // only one cut short, written before anything was renamed). Throws FileError, the record
  // left.
  Recovery recover() const;
  // Removes what a run ended midway left of its hidden files: regular files of a single name
  // (a hard link of that name keeps it), named with one of the marks, a name of the set and
  // ".XXXXXX". Only after recover(), while no other run can be writing the set.
  void removeLeftovers() const;

 private:
  std::string pathOf(std::string_view name) const;
  bool isOwnName(std::string_view name, std::string_view mark) const;
  std::vector<Entry> readRecord(bool& found) const;
  [[noreturn]] void undo(const std::vector<Entry>& entries, std::size_t renamed,
                         const FileError& error) const;

  Places m_places;
};

}  // namespace shukei
