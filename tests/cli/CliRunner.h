#pragma once
// Runs the command line in-process, as `shukei ARGS...`: on string streams, keeping what it
// printed, or on the process's own standard streams, as main runs it.

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/StandardStreams.h"

namespace shukei::test {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// What the run takes its streams for.
struct Terminals {
  bool err = false;  // standard error is a terminal: the progress line shows
  bool out = false;  // standard output is a terminal: control characters show as signs
};

// The argv of `shukei ARGS...`; it points into args.
inline std::vector<const char*> argvOf(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"shukei"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return argv;
}

inline CliResult runShukei(const std::vector<std::string>& args, Terminals terminals = {}) {
  const std::vector<const char*> argv = argvOf(args);
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      runCli(static_cast<int>(argv.size()), argv.data(), out, err, terminals.err, terminals.out);
  return {status, out.str(), err.str()};
}

inline int runOnStandardStreams(const std::vector<std::string>& args) {
  const std::vector<const char*> argv = argvOf(args);
  return runCliOnStandardStreams(static_cast<int>(argv.size()), argv.data());
}

}  // namespace shukei::test
