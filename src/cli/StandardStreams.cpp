#include "cli/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

#include "cli/Cli.h"
#include "process/PendingFiles.h"

namespace shukei {

DescriptorBuffer::DescriptorBuffer(int fd) : m_fd(fd) {
  setp(m_buffer, m_buffer + sizeof m_buffer);
}

DescriptorBuffer::~DescriptorBuffer() { writeOut(); }

bool DescriptorBuffer::writeOut() {
  const char* from = pbase();
  while (m_error == 0 && from < pptr()) {
    const ssize_t written = ::write(m_fd, from, static_cast<std::size_t>(pptr() - from));
    if (written >= 0) {
      from += written;
    } else if (errno != EINTR) {
      m_error = errno;
    }
  }
  setp(m_buffer, m_buffer + sizeof m_buffer);
  return m_error == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!writeOut()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DescriptorBuffer::sync() { return writeOut() ? 0 : -1; }

namespace {

// A closed standard descriptor would be handed to the next file the run opens, and the
// messages written into the report. /dev/null opened for reading takes its place: writing
// to it still fails with EBADF, as on the closed descriptor.
void holdClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", O_RDONLY);  // the lowest free descriptor: fd
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace

int outputErrorNumber(const std::ostream& out) {
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
  return buffer ? buffer->errorNumber() : 0;
}

int runCliOnStandardStreams(int argc, const char* const* argv) {
  holdClosedStandardDescriptors();
  removePendingFilesOnSignals();
  std::signal(SIGPIPE, SIG_IGN);
  DescriptorBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  return runCli(argc, argv, out, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1);
}

}  // namespace shukei
