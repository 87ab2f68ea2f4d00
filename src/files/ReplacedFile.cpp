#include "files/ReplacedFile.h"

#include <cerrno>

#include "files/FileError.h"
#include "files/PlaceFile.h"
#include "files/Writeback.h"

namespace shukei {
namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// Written bytes are handed to the disk in steps of this size while the file is written.
constexpr off_t kWritebackStep = off_t{2} * 1024 * 1024;

}  // namespace

ReplacedFile::ReplacedFile(const std::string& path, Placing placing, std::string_view mark)
    : ReplacedFile(kCurrentFolder, path, path, placing, mark) {}

ReplacedFile::ReplacedFile(int folder, std::string name, std::string path, Placing placing,
                           std::string_view mark)
    : m_folder(folder), m_name(std::move(name)), m_path(std::move(path)), m_placing(placing) {
  // Refused at once when the name is taken (a link in its place too, wherever it points);
  // putting it in place refuses it again, should it be taken meanwhile.
  if (placing == Placing::CreateNew && existsAt(folder, m_name)) {
    fail(FileError::Action::Create, EEXIST);
  }
  if (folder != kCurrentFolder) {
    if (const int error = duplicate(folder, m_ownFolder)) fail(FileError::Action::Create, error);
    m_folder = m_ownFolder.fd();
  }
  {
    const PendingCreation creation;  // until the hidden file is in the signal handler's table
    if (const int error = createHidden(m_folder, m_name, m_hidden, m_file, mark)) {
      fail(FileError::Action::Create, error);
    }
    m_pending.emplace(m_folder, m_hidden);
  }
  // One rule for the mode: the previous file's permission bits, or the output does not
  // replace it, since a report only its owner could read must not become readable to all.
  if (placing == Placing::Replace) {
    if (const int error = copyModeOf(m_folder, m_name, m_file)) {
      m_file.reset();
      removeQuietly(m_folder, m_hidden);  // no destructor runs for a constructor that throws
      m_pending.reset();
      fail(FileError::Action::Create, error);
    }
  }
}

ReplacedFile::~ReplacedFile() {
  m_file.reset();
  if (!m_placed && !m_hidden.empty()) removeQuietly(m_folder, m_hidden);
  m_pending.reset();  // out of the table once the file is gone, before its folder goes
}

void ReplacedFile::write(std::string_view first, std::string_view second) {
  const std::size_t size = first.size() + second.size();
  if (size < kGatheredBelow && m_buffer.size() + size < kBufferSize) {
    m_buffer.append(first).append(second);
    return;
  }
  writeOut(first, second);
}

void ReplacedFile::writeOut(std::string_view first, std::string_view second) {
  if (const int error = writeAll(m_file, {m_buffer, first, second})) {
    fail(FileError::Action::Write, error);
  }
  m_size += static_cast<off_t>(m_buffer.size() + first.size() + second.size());
  m_buffer.clear();
  // The last full steps go to the disk while the file is made, so that the sync at the end
  // finds little left to do: a large export is written while it is made instead of after.
  // A file smaller than a step never asks.
  if (m_size - m_handedOver >= kWritebackStep) {
    startWriteback(m_file.fd(), m_handedOver, m_size - m_handedOver);
    m_handedOver = m_size;
  }
}

void ReplacedFile::finish() {
  if (m_finished) return;
  if (!m_buffer.empty()) writeOut({}, {});
  if (const int error = syncAndClose(m_file)) fail(FileError::Action::Write, error);
  m_finished = true;
}

void ReplacedFile::putInPlace() {
  const int error = m_placing == Placing::Replace
                        ? renameOver(m_folder, m_hidden, m_name)
                        : placeWithoutReplacing(m_folder, m_hidden.c_str(), m_name.c_str());
  if (error != 0) fail(FileError::Action::Create, error);
  m_placed = true;
  m_pending.reset();
}

void ReplacedFile::commit() {
  finish();
  putInPlace();
}

void ReplacedFile::fail(FileError::Action action, int error) const {
  throw FileError(action, m_path, error);
}

void commitAll(std::initializer_list<ReplacedFile*> files) {
  for (ReplacedFile* file : files) file->finish();
  // A folder in an output's place would refuse the rename after others had been made.
  for (ReplacedFile* file : files) {
    if (file->placeTakenByFolder()) {
      throw FileError(FileError::Action::Create, file->path(), EISDIR);
    }
  }
  for (ReplacedFile* file : files) file->putInPlace();
}

}  // namespace shukei
