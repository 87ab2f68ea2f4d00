#pragma once
// The workbook library's scratch files held in memory: it writes every part of a workbook
// into one before copying it into the zip, and makes, names and unlinks a file for each,
// which for a small workbook takes longer than the parts themselves. For small workbooks only
// (a fuzzer's, one for every input): a large one's scratch files would all be in memory.
// Where the library is a shared library of the system, its call that makes a scratch file is
// wrapped (posix/ScratchInMemory.cpp); the browser's build keeps its files.

namespace shukei {

// While it lives, the scratch files the library makes on this thread are in memory.
class ScratchInMemory {
 public:
  ScratchInMemory();
  ~ScratchInMemory();
  ScratchInMemory(const ScratchInMemory&) = delete;
  ScratchInMemory& operator=(const ScratchInMemory&) = delete;

 private:
  bool m_saved;
};

// Whether the scratch files the library makes on this thread are in memory now.
bool scratchInMemory();

}  // namespace shukei
