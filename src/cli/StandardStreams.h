#pragma once
// The command line on the process's own standard streams: what main runs.

#include <iosfwd>
#include <streambuf>

namespace shukei {

// Runs the command line with standard output and standard error, after installing what a
// process needs: hidden temporary files removed on SIGINT, SIGTERM and SIGHUP, and a closed
// pipe on standard output turned into a failed write (exit 2) instead of a silent SIGPIPE.
int runCliOnStandardStreams(int argc, const char* const* argv);

// The errno of the first write that failed on out, when out writes to a descriptor through
// the command line's own buffer; 0 otherwise.
int outputErrorNumber(const std::ostream& out);

// Bytes buffered and written to a descriptor; the first failure is kept and every later
// write fails too, so that a stream over it reports failure and its reason.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  int errorNumber() const { return m_error; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool writeOut();
  int m_fd;
  int m_error = 0;
  char m_buffer[64 * 1024];
};

}  // namespace shukei
