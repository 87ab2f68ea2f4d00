#include "xlsx/Workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

#include "files/FileError.h"
#include "files/FileSystem.h"
#include "files/Writeback.h"
#include "process/Processors.h"
#include "xlsx/ScratchInMemory.h"
#include "xlsx/WorkbookCheck.h"

namespace shukei {
namespace {

// The row scratch files of the first sheets, which hold a workbook's large tables where it
// puts them first (the summary's small sheets come after them, a few rows each), get stdio
// buffers of their own: the library's writes of a few dozen bytes then reach the file system
// in blocks of 256 KiB instead of the default 4 KiB, which took a third of the time of
// writing the summary's data sheet.
constexpr std::size_t kRowBufferBytes = std::size_t{256} * 1024;
constexpr std::size_t kBufferedSheets = 4;

// Buffers that a stream may still point at when the process ends, which then flushes what
// they hold: those of a workbook whose writing failed half way, where the library leaves some
// of its streams open. Never freed, and bounded by the failures of a run.
void keepForever(std::vector<std::unique_ptr<char[]>>& buffers) {
  static std::mutex guard;
  static auto* const kept = new std::vector<std::unique_ptr<char[]>>();
  const std::lock_guard lock(guard);
  for (std::unique_ptr<char[]>& buffer : buffers) kept->push_back(std::move(buffer));
  buffers.clear();
}

// Starts writing the file at path to the disk, so that the sync that later makes it durable
// finds its bytes written while it was read back; a hint only, whatever it gives.
void startWritebackOf(const std::string& path) {
  UniqueFd file;
  std::uint64_t size = 0;
  if (openForReading(kCurrentFolder, path, false, file, size) == 0) {
    startWriteback(file.fd(), 0, 0);  // to the end of the file
  }
}

}  // namespace

Workbook::Workbook(const std::string& path, const std::string& shownPath,
                   const std::string& scratchFolder, Deflation deflation)
    : m_path(path), m_shownPath(shownPath), m_scratch(scratchFolder), m_deflation(deflation) {
  lxw_workbook_options options{};
  // Rows go to scratch files as they are written: memory stays flat however many files.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = m_scratch.data();
  errno = 0;
  m_workbook = workbook_new_opt(m_path.c_str(), &options);
  noteWriteFailure();
  if (m_workbook == nullptr) {
    throw FileError(FileError::Action::Create, m_shownPath, errno != 0 ? errno : ENOMEM);
  }
}

Workbook::~Workbook() {
  if (m_workbook == nullptr) return;
  // Not written: the library would leave the row scratch files open (and their buffers in
  // use); they are closed here, before it frees their sheets.
  for (lxw_worksheet* sheet : m_sheets) {
    if (sheet->optimize_tmpfile == nullptr) continue;
    std::fclose(sheet->optimize_tmpfile);
    sheet->optimize_tmpfile = nullptr;
    sheet->file = nullptr;
  }
  lxw_workbook_free(m_workbook);
}

lxw_worksheet* Workbook::addSheet(const std::string& name) {
  errno = 0;
  lxw_worksheet* sheet = made(workbook_add_worksheet(m_workbook, name.c_str()));
  m_sheets.push_back(sheet);
  // Before the first write to it, as stdio wants. A scratch file in memory gains nothing by
  // it: its writes are copies already.
  if (sheet->optimize_tmpfile != nullptr && m_rowBuffers.size() < kBufferedSheets &&
      !scratchInMemory()) {
    // Not zeroed: stdio writes it before it reads it, and zeroing 1 MiB was much of the
    // time a small workbook took (the summary's fuzzer writes one for every input).
    m_rowBuffers.push_back(std::unique_ptr<char[]>(new char[kRowBufferBytes]));
    std::setvbuf(sheet->optimize_tmpfile, m_rowBuffers.back().get(), _IOFBF, kRowBufferBytes);
  }
  return sheet;
}

lxw_format* Workbook::addFormat() {
  errno = 0;
  return made(workbook_add_format(m_workbook));
}

lxw_chart* Workbook::addChart(std::uint8_t type) {
  errno = 0;
  return made(workbook_add_chart(m_workbook, type));
}

lxw_chart_series* Workbook::addSeries(lxw_chart* chart) {
  errno = 0;
  return made(chart_add_series(chart, nullptr, nullptr));
}

template <typename Part>
Part* Workbook::made(Part* part) {
  noteWriteFailure();
  // The library gives nothing back when a sheet's scratch file cannot be created (no
  // descriptor left) or memory runs out; it would be used as a null pointer.
  if (part == nullptr) {
    throw FileError(FileError::Action::Create, m_shownPath, errno != 0 ? errno : ENOMEM);
  }
  return part;
}

void Workbook::noteWriteFailure() {
  const int error = errno;
  if (error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO) {
    int none = 0;
    m_writeFailure.compare_exchange_strong(none, error);
  }
}

void Workbook::check(lxw_error error) {
  noteWriteFailure();
  if (error == LXW_NO_ERROR) return;
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) fail(ENOMEM);
  fail(errno != 0 ? errno : EIO);
}

void Workbook::fail(int fallback) const {
  throw FileError(FileError::Action::Write, m_shownPath,
                  m_writeFailure != 0 ? m_writeFailure.load() : fallback);
}

void Workbook::close() {
  // The rows written so far wait in each sheet's scratch file, whose failed writes the
  // library never asks about; its stream still knows.
  for (lxw_worksheet* sheet : m_sheets) {
    FILE* rows = sheet->optimize_tmpfile;
    errno = 0;
    if (rows != nullptr && (std::fflush(rows) != 0 || std::ferror(rows) != 0)) {
      noteWriteFailure();
      fail(errno != 0 ? errno : EIO);
    }
  }
  errno = 0;
  lxw_error error = LXW_NO_ERROR;
  {
    const DeflationScope deflation(m_deflation);  // the members are deflated in this call
    error = workbook_close(m_workbook);
  }
  m_workbook = nullptr;  // closed or not, the library has freed it
  // Written whole, it closed every row scratch file that was written to; else some may be
  // open still.
  if (error == LXW_NO_ERROR) {
    m_rowBuffers.clear();
  } else {
    keepForever(m_rowBuffers);
  }
  check(error);
  startWritebackOf(m_path);
  // The parts are put together through scratch files too: one cut short leaves a member
  // that is no XML, without its end, or none at all.
  // Up to four threads read the members at once: a large workbook's sheets, and a small
  // one's dozens of parts, whose reading on this thread alone took longer than starting
  // three threads. A fuzzer's workbook (read whole) is read on this thread alone: it counts
  // its rate in workbooks a second, on processes of its own, where threads only add cost.
  const int threads = closingReading() == XmlReading::Whole ? 1 : std::min(usableProcessors(), 4);
  if (brokenWorkbookMember(m_path, closingReading(), threads)) fail(EIO);
}

}  // namespace shukei
