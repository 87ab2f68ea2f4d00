#pragma once
// Files being written that must not outlive a process ended by SIGINT, SIGTERM or SIGHUP: the
// hidden temporary file of a report or an export, a template not yet complete. Their names
// are kept ready in a fixed table, so that the handler only has to remove them.

#include <signal.h>

#include <string>

namespace shukei {

// One file of the table, for as long as the object lives or until release().
class PendingFile {
 public:
  // Registers name, relative to the folder descriptor folder (or AT_FDCWD); the descriptor
  // must stay open until release(). A name too long for the table, or a full table, is not
  // registered: the file is then only removed on the ordinary ways out.
  PendingFile(int folder, const std::string& name);
  ~PendingFile() { release(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Takes the file out of the table: it is complete, or removed already.
  void release();

 private:
  int m_slot = -1;
};

// Holds SIGINT, SIGTERM and SIGHUP back in the calling thread while it lives; a signal that
// came meanwhile is handled when it goes. A thread started under one inherits the mask, so
// worker threads never take these signals.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t m_previous;
};

// Held while a file is created and registered: without it a signal that came after the file
// existed and before its name was in the table would end the process and leave the file
// behind. SIGINT, SIGTERM and SIGHUP wait on this thread until it goes, and a handler that
// runs on another thread meanwhile waits (at most some seconds) for it before it removes the
// registered files. A thread that would start one while the process is being ended by the
// handler waits for that end instead.
class PendingCreation {
 public:
  PendingCreation();
  ~PendingCreation();
  PendingCreation(const PendingCreation&) = delete;
  PendingCreation& operator=(const PendingCreation&) = delete;

 private:
  SignalsHeld m_held;  // first in, last out
};

// Installs the handler of SIGINT, SIGTERM and SIGHUP, leaving a signal alone that is ignored
// (as under nohup): it removes every registered file, then lets the signal end the process
// with its default action (status 128 + signal). SIGXFSZ is ignored, so that a write beyond
// the file size limit fails (EFBIG) instead of ending the process. Called once, early in main.
void removePendingFilesOnSignals();

}  // namespace shukei
