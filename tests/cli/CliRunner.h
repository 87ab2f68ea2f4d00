#pragma once
// Runs the command line in-process, as `shukei ARGS...`, and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace shukei::test {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline CliResult runShukei(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"shukei"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = runCli(static_cast<int>(argv.size()), argv.data(), out, err, false);
  return {status, out.str(), err.str()};
}

}  // namespace shukei::test
