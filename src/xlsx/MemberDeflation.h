#pragma once
// How hard the workbook's members are deflated. The library asks zlib for its default level
// (6) and offers no option; at that level deflating the sheets of a large workbook is most of
// the time it takes to write (the summary's of a large survey). zlib's fastest level (1)
// deflates them about four times as fast, for a workbook about a quarter larger. Where the
// library is a shared library of the system, the call that opens each member is wrapped
// (posix/MemberDeflation.cpp) and the level it asks for replaced while a DeflationScope asks
// for it on the calling thread; the browser's build links the libraries statically and has the
// linker bind the call to the same kind of wrap. Deflation::Parallel goes further: the wrap takes
// each member's data itself, deflates it in blocks of 128 KiB on threads of its own (each block
// primed with the end of the one before, so that the blocks make one deflate stream) and hands the
// result to minizip as a raw member with its checksum and size: the large sheets of a
// workbook, which are most of its bytes, deflate on several processors at once.

namespace shukei {

enum class Deflation {
  Library,   // the level the library asks for: the plain path, which a test compares with
  Fast,      // zlib's fastest, where the wrap is in place
  Parallel,  // zlib's fastest, each member in blocks on the workers, where the wrap is in place
};

// While it lives, the members the library opens on this thread are deflated as it says.
class DeflationScope {
 public:
  explicit DeflationScope(Deflation deflation);
  ~DeflationScope();
  DeflationScope(const DeflationScope&) = delete;
  DeflationScope& operator=(const DeflationScope&) = delete;

 private:
  int m_saved;
};

// While it lives, the members deflated in parallel on this thread are deflated at level 0:
// stored blocks, in the same deflate stream through the same workers, checksums and raw
// members, without zlib's search for matches. For a fuzzer, whose read-back covers the rest
// of the way; a workbook twice as large is no use to anyone else. Where nothing is deflated
// in parallel (the page), it changes nothing.
class StoredMembers {
 public:
  StoredMembers();
  ~StoredMembers();
  StoredMembers(const StoredMembers&) = delete;
  StoredMembers& operator=(const StoredMembers&) = delete;

 private:
  bool m_saved;
};

// Whether Deflation::Fast deflates otherwise than the library in this build.
bool fastDeflationWraps();

// Whether Deflation::Parallel deflates members in blocks on threads in this build.
bool parallelDeflation();

}  // namespace shukei
