#pragma once
// The one walk over a command's listing. It selects every entry in turn, gives each answer
// file its turn in listing order, and owns reading ahead: small answer files are read on
// worker threads before their turn, their messages kept aside and shown when the turn comes,
// so that a run with workers shows and writes exactly what a run without them does.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "frame/CommandFrame.h"
#include "frame/MessageLog.h"
#include "walk/AnswerEntries.h"
#include "walk/ReadAhead.h"

namespace shukei {

// What a command does with one answer file; Result is what reading it ahead gives.
template <typename Result>
class FileWork {
 public:
  virtual ~FileWork() = default;
  // On a worker thread, before the file's turn: reads the file, touching nothing but it,
  // the result and messages. Nothing: the file is read in its turn instead, and messages is
  // dropped. What it throws is thrown in the file's turn, after its messages are shown.
  virtual std::optional<Result> readAhead(const AnswerEntry& entry, MessageList& messages) = 0;
  // As readAhead, for a file the walk opened already to learn its size (opened: its
  // descriptor and that size), so that a work reading it from there spares opening it
  // again. By default it is closed and readAhead opens the file anew: the plain way, which
  // a work that reads from opened is held to by its tests.
  virtual std::optional<Result> readAheadOpened(const AnswerEntry& entry, OpenedFile /*opened*/,
                                                MessageList& messages) {
    return readAhead(entry, messages);
  }
  // In the file's turn, on the run's thread: ahead is what readAhead gave (its messages are
  // shown already), or nothing when the file is to be read now. Gives false to end the walk.
  virtual bool takeTurn(const AnswerEntry& entry, std::optional<Result> ahead) = 0;
  // How many results per worker may wait for their turn. A result that holds little (a
  // tally's counts and formatted block) may wait in greater numbers, so that the workers
  // never stand idle while the run writes; one that holds a file's records keeps memory flat
  // with fewer.
  virtual std::size_t resultsPerWorker() const { return 4; }
};

// Results per worker for a work whose results hold a file's figures and no more.
inline constexpr std::size_t kSmallResultsPerWorker = 16;

namespace walk {

template <typename Result>
struct ReadAheadOf {
  std::optional<Result> result;
  MessageLog messages;
  std::exception_ptr failure;
};

template <typename Result>
ReadAheadOf<Result> readAheadOf(FileWork<Result>& work, const AnswerEntry& entry) {
  ReadAheadOf<Result> read;
  OpenedFile opened;
  const AheadFit fit = openToReadAhead(entry.path, opened);
  if (fit == AheadFit::TooLarge) return read;
  try {
    read.result = fit == AheadFit::Opened
                      ? work.readAheadOpened(entry, std::move(opened), read.messages)
                      : work.readAhead(entry, read.messages);
  } catch (...) {
    read.failure = std::current_exception();
  }
  return read;
}

// What was read ahead of the entry's turn, its messages shown and its failure thrown now;
// nothing when it is to be read in its turn.
template <typename Result>
std::optional<Result> arrive(ReadAheadOf<Result> read, MessageList& messages) {
  if (!read.result && !read.failure) return std::nullopt;
  read.messages.replayInto(messages);
  if (read.failure) std::rethrow_exception(read.failure);
  return std::move(read.result);
}

}  // namespace walk

// The frame's number of read-ahead workers, or as many as suit the machine; none where no
// thread can start.
inline unsigned readAheadWorkers(const CommandFrame& frame) {
  return workersToRun(frame.readAheadWorkers());
}

// Walks the frame's listing once, with the frame's number of read-ahead workers. Gives
// false when a turn ended the walk. What a turn throws ends the walk and is thrown on.
template <typename Result>
bool walkAnswerFiles(CommandFrame& frame, FileWork<Result>& work) {
  AnswerEntries entries(frame);
  // Each task carries its own entry: the entries are found on this thread, as tasks are made.
  ReadAhead<walk::ReadAheadOf<Result>> ahead(
      entries.count(),
      [&work, &entries](std::size_t k) {
        return [&work, entry = entries.at(k)] { return walk::readAheadOf(work, entry); };
      },
      readAheadWorkers(frame), work.resultsPerWorker());
  const std::size_t count = frame.entryCount();
  std::size_t next = 0;  // the next answer file's number
  for (std::size_t index = 0; index < count; ++index) {
    frame.selectEntry(index);
    if (next == entries.count() || entries.at(next).index != index) continue;
    std::optional<Result> read;
    if (ahead.readsAhead()) read = walk::arrive(ahead.take(), frame);
    if (!work.takeTurn(entries.at(next), std::move(read))) return false;
    entries.dropBefore(++next);
  }
  return true;
}

}  // namespace shukei
