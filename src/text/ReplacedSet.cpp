/*
 * Puts new files in place by rename and leaves enough on disk to go forwards or back from each
 * step. replace() notes the new files' identities, writes the record, gives previous files a
 * second name, renames, then clears up; a failure from the record on goes to undo(), which throws.
 * recover() has only the record and the folder to go by: it looks where each recorded identity
 * stands now, then completes the renames or puts the kept files back. removeLeftovers() has to
 * follow it, since recovery still needs the hidden files.
 */
#include "text/ReplacedSet.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "process/PendingFiles.h"
#include "text/FileSystem.h"
#include "text/ReplacedFile.h"

namespace shukei {

// One file of the set as the record names it: its name, its new file's hidden name and
// identity, the name its previous file keeps meanwhile and whether there was one.
struct ReplacedSet::Entry {
  // Bare names without the folder; pathOf() makes paths of them.
  std::string name, staged, kept;
  // Device and inode of the new file. A rename keeps them, so they tell the new file from the
  // previous one whichever name it stands at.
  FileIdentity identity;
  bool previous = false;
  // Not written to the record: recover() goes by whether anything stands at the name and at the
  // kept name.
  bool moved = false;  // the previous file is renamed, not linked (a folder without links)
};

namespace {

constexpr std::string_view kRecordHead = "shukei set 1\n";
// Has to equal the count of X in createHidden()'s names, or isOwnName() would know none of them.
constexpr std::size_t kRandomLetters = 6;
constexpr std::uint64_t kMostRecord = 4096;

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The fields of one line of a record, split at its tabs.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    // At the last field tab is npos, and substr cuts the huge length to what is left. "a\t\tb"
    // gives three fields, the middle one empty.
    parts.push_back(line.substr(at, tab - at));
    if (tab == std::string_view::npos) return parts;
    at = tab + 1;
  }
}

bool number(std::string_view text, std::uint64_t& value) {
  // The whole text has to be one number: "12x" stops before its end, and a value beyond 64 bits
  // gives an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Whether an error number says that the folder's file system has no hard links.
bool noLinks(int error) {
  // EMLINK means that this one file has its most links already; a rename adds none, so it can take
  // the same way round.
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// False also when the status can't be had, so a file in doubt never counts as the new one.
bool sameFile(const std::string& path, const FileIdentity& identity) {
  EntryStatus status;
  return statusAt(kCurrentFolder, path, status) == 0 && status.identity == identity;
}

}  // namespace

// An empty folder gives the bare name, relative to the current folder; "out" and "out/" both give
// "out/a.txt".
std::string ReplacedSet::pathOf(std::string_view name) const {
  std::string path = m_places.folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

bool ReplacedSet::isOwnName(std::string_view name, std::string_view mark) const {
  if (!name.starts_with(mark)) return false;
  name.remove_prefix(mark.size());
  for (const std::string& output : m_places.names) {
    // For the output "a.txt", 5 + 1 + 6 = 12 characters have to follow the mark. The length test
    // comes first and keeps the indexing below inside name.
    if (name.size() != output.size() + 1 + kRandomLetters || !name.starts_with(output)) continue;
    if (name[output.size()] != '.') continue;
    bool letters = true;
    for (const char c : name.substr(output.size() + 1)) letters = letters && isLetter(c);
    if (letters) return true;
  }
  return false;
}

namespace {

std::string recordText(const std::vector<ReplacedSet::Entry>& entries) {
  std::string text(kRecordHead);
  for (const ReplacedSet::Entry& e : entries) {
    // Six fields and a newline to each line; readRecord() takes a missing last newline as a record
    // cut short.
    text += e.name + '\t' + e.staged + '\t' + std::to_string(e.identity.device) + '\t' +
            std::to_string(e.identity.inode) + '\t' + e.kept + '\t' + (e.previous ? "1" : "0") +
            '\n';
  }
  return text;
}

}  // namespace

void ReplacedSet::replace(std::initializer_list<ReplacedFile*> files) const {
  // Every file is finished before the first rename below, so one that fails here stops the set
  // while the outputs can still be left alone.
  for (ReplacedFile* file : files) file->finish();
  // A folder in an output's place would refuse the rename after others had been made.
  for (ReplacedFile* file : files) {
    if (file->placeTakenByFolder()) {
      throw SetNotReplaced(FileError(FileError::Action::Create, file->path(), EISDIR), true);
    }
  }
  std::vector<Entry> entries;
  for (const ReplacedFile* file : files) {
    Entry& e = entries.emplace_back();
    e.name = baseName(file->m_name);
    e.staged = baseName(file->m_hidden);
    // The kept name shares the staged name's output and random letters, so isOwnName() knows it
    // too. The hidden name has to begin with the staging mark.
    e.kept = m_places.keptMark + e.staged.substr(m_places.stagingMark.size());
    EntryStatus status;
    if (const int error = statusAt(kCurrentFolder, file->m_hidden, status)) {
      throw SetNotReplaced(FileError(FileError::Action::Create, file->path(), error), true);
    }
    e.identity = status.identity;
    // Anything at the name counts as previous, a link itself included, since statusAt() follows
    // none.
    e.previous = statusAt(kCurrentFolder, file->m_name, status) == 0;
  }
  // No signal may end the run between the first rename and the last.
  const SignalsHeld held;
  const std::string record = pathOf(m_places.record);
  // undo() throws, so no call of stop returns and what follows one runs only after success.
  const auto stop = [&](std::size_t renamed, const FileError& error) {
    undo(entries, renamed, error);
  };
  if (const int error = createDurable(kCurrentFolder, record, recordText(entries))) {
    removeQuietly(kCurrentFolder, record);
    stop(0, FileError(FileError::Action::Create, record, error));
  }
  // A synced file may still lose its name in a crash; the folder is synced too, so that no rename
  // comes before a record that can be found.
  if (const int error = syncFolder(m_places.folder)) {
    stop(0, FileError(FileError::Action::Write, m_places.folder, error));
  }
  for (Entry& e : entries) {
    if (!e.previous) continue;
    const int error = linkAt(kCurrentFolder, pathOf(e.name), pathOf(e.kept));
    // Without links the previous file stays put for now and is moved aside only just before its
    // own replacement, so its name is empty as briefly as possible.
    e.moved = noLinks(error);
    if (error != 0 && !e.moved) {
      stop(0, FileError(FileError::Action::Create, pathOf(e.name), error));
    }
  }
  std::size_t i = 0;
  for (ReplacedFile* file : files) {
    const Entry& e = entries[i];
    int error = 0;
    if (e.moved) error = renameOver(kCurrentFolder, pathOf(e.name), pathOf(e.kept));
    if (error == 0) error = renameOver(kCurrentFolder, file->m_hidden, file->m_name);
    // i counts the files already in place: a failure at the second of three passes 1, so undo()
    // restores entry 0 and checks whether entry 1 was moved aside.
    if (error != 0) stop(i, FileError(FileError::Action::Create, file->path(), error));
    file->m_placed = true;
    file->m_pending.reset();
    ++i;
  }
  // Kept names go before the record: if the run ends in between, recover() finds the new files in
  // place and removes the remaining ones.
  for (const Entry& e : entries) {
    if (e.previous) removeQuietly(kCurrentFolder, pathOf(e.kept));
  }
  removeQuietly(kCurrentFolder, record);
  syncFolder(m_places.folder);  // in place whatever it gives: the record is only gone later
}

// Puts back the previous files of the first `renamed` entries (and of the next, whose
// previous file may have been moved aside), removes the second names, then the record.
void ReplacedSet::undo(const std::vector<Entry>& entries, std::size_t renamed,
                       const FileError& error) const {
  bool whole = true;
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const Entry& e = entries[j];
    const std::string name = pathOf(e.name), kept = pathOf(e.kept);
    // For the entry that failed, an empty name shows that its previous file was moved aside; if
    // the name is taken, that move itself failed and nothing needs putting back.
    if (j < renamed || (e.moved && j == renamed && !existsAt(kCurrentFolder, name))) {
      if (e.previous) {
        // The rename stands left of && so that it is tried for each entry even after an earlier
        // one failed.
        whole = renameOver(kCurrentFolder, kept, name) == 0 && whole;
      } else {
        removeQuietly(kCurrentFolder, name);
      }
    } else if (e.previous && !e.moved) {
      // The previous file never left its name here, so only its second name goes.
      removeQuietly(kCurrentFolder, kept);
    }
  }
  // After a failed put-back the record stays, as it tells the next recover() where the kept file
  // is.
  if (whole) {
    removeQuietly(kCurrentFolder, pathOf(m_places.record));
    syncFolder(m_places.folder);
  }
  throw SetNotReplaced(error, whole);
}

std::vector<ReplacedSet::Entry> ReplacedSet::readRecord(bool& found) const {
  found = false;
  UniqueFd file;
  std::uint64_t size = 0;
  const std::string record = pathOf(m_places.record);
  const int error = openForReading(kCurrentFolder, record, false, file, size);
  if (error == ENOENT) return {};
  if (error != 0) throw FileError(FileError::Action::Open, record, error);
  found = true;
  std::string text(static_cast<std::size_t>(std::min(size, kMostRecord)), '\0');
  std::size_t got = 0;
  if (const int failed = readSome(file, text.data(), text.size(), got)) {
    throw FileError(FileError::Action::Read, record, failed);
  }
  text.resize(got);
  std::vector<Entry> entries;
  // An unusable record gives no entries but leaves found true, so recover() removes it and touches
  // no output. An empty text fails at the head, before back() is called.
  if (!std::string_view(text).starts_with(kRecordHead) || text.back() != '\n') return {};
  std::string_view rest = std::string_view(text).substr(kRecordHead.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::vector<std::string_view> f = fields(rest.substr(0, end));
    rest.remove_prefix(end + 1);
    Entry e;
    if (f.size() != 6 || !number(f[2], e.identity.device) || !number(f[3], e.identity.inode)) {
      return {};
    }
    e.name = f[0];
    e.staged = f[1];
    e.kept = f[4];
    e.previous = f[5] == "1";
    // Only names the set makes: a record names nothing else of the folder.
    bool known = false;
    for (const std::string& name : m_places.names) known = known || name == e.name;
    if (!known || !isOwnName(e.staged, m_places.stagingMark) ||
        !isOwnName(e.kept, m_places.keptMark)) {
      return {};
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

ReplacedSet::Recovery ReplacedSet::recover() const {
  bool found = false;
  const std::vector<Entry> entries = readRecord(found);
  if (!found) return Recovery::None;
  const std::string record = pathOf(m_places.record);
  // A record cut short was being written before anything was renamed.
  if (entries.empty()) {
    removeQuietly(kCurrentFolder, record);
    return Recovery::None;
  }
  bool complete = true;
  for (const Entry& e : entries) {
    // Decided for the whole set before anything changes: one new file found at neither name turns
    // all entries back, even those already in place.
    complete = complete &&
               (sameFile(pathOf(e.name), e.identity) || sameFile(pathOf(e.staged), e.identity));
  }
  for (const Entry& e : entries) {
    const std::string name = pathOf(e.name), staged = pathOf(e.staged), kept = pathOf(e.kept);
    int error = 0;
    if (complete) {
      // A file already in place is skipped, as its staged name is gone and a rename would fail.
      if (!sameFile(name, e.identity)) error = renameOver(kCurrentFolder, staged, name);
      if (error == 0 && e.previous) removeQuietly(kCurrentFolder, kept);
    } else {
      const bool renamed = sameFile(name, e.identity);
      // The kept file goes back over a new file or into an empty name. If another file stands at
      // the name, that one is left and only the kept name is removed below.
      if (e.previous && existsAt(kCurrentFolder, kept) &&
          (renamed || !existsAt(kCurrentFolder, name))) {
        error = renameOver(kCurrentFolder, kept, name);
      } else if (!e.previous && renamed) {
        removeQuietly(kCurrentFolder, name);
      } else if (e.previous) {
        removeQuietly(kCurrentFolder, kept);
      }
      // The identity is checked so that a different file under the staged name is not removed.
      if (error == 0 && sameFile(staged, e.identity)) removeQuietly(kCurrentFolder, staged);
    }
    // Thrown before the record is removed; the steps go by what stands in the folder, so a later
    // run can repeat them.
    if (error != 0) throw FileError(FileError::Action::Create, name, error);
  }
  removeQuietly(kCurrentFolder, record);
  syncFolder(m_places.folder);
  return complete ? Recovery::Completed : Recovery::Undone;
}

void ReplacedSet::removeLeftovers() const {
  std::vector<std::string> names;
  if (listNames(m_places.folder, names) != 0) return;
  for (const std::string& name : names) {
    if (!isOwnName(name, m_places.stagingMark) && !isOwnName(name, m_places.keptMark)) continue;
    EntryStatus status;
    const std::string path = pathOf(name);
    // A kept name that is still a hard link beside another name counts two and stays; links and
    // folders are not regular and stay too.
    if (statusAt(kCurrentFolder, path, status) == 0 && status.regular && status.names == 1) {
      removeQuietly(kCurrentFolder, path);
    }
  }
}

}  // namespace shukei
