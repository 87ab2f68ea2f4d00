// The zip of a run's files behind the page's "すべてを zip で保存", made in the worker by the
// archive writer of the workbook layer: members deflated, UTF-8 names, each a document of mode
// 0644 dated at the time of the run (whatever mode the memory file system gave the file).

#include <emscripten.h>

#include <ctime>
#include <memory>

#include "xlsx/MemberDeflation.h"
#include "xlsx/ZipArchive.h"

namespace {

std::unique_ptr<shukei::ZipArchive> archive;

}  // namespace

extern "C" {

// Starts the archive at path, every member dated now.
EMSCRIPTEN_KEEPALIVE bool shukeiZipBegin(const char* path) {
  archive = std::make_unique<shukei::ZipArchive>(path, std::time(nullptr));
  return archive->ok();
}

// Adds the file at path as the member name; false when it cannot be read or written.
// Deflated at zlib's fastest level, as the workbook's members are: the zip is made while the
// user waits, and half of its bytes are the workbook's, deflated once already.
EMSCRIPTEN_KEEPALIVE bool shukeiZipAdd(const char* name, const char* path) {
  const shukei::DeflationScope fast(shukei::Deflation::Fast);
  return archive != nullptr && archive->add(name, path);
}

// Writes the central directory and closes the archive.
EMSCRIPTEN_KEEPALIVE bool shukeiZipEnd() {
  if (archive == nullptr) return false;
  const bool closed = archive->close();
  archive.reset();
  return closed;
}
}
