#include "RealReaders.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace shukei::test {

Ran runProgram(const std::string& commandLine) {
  Ran ran{-1, {}};
  FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 4096> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    ran.out.append(chunk.data(), got);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

namespace {

// Whether this process can start a program at all: the core's tests also run as WebAssembly
// under node, which has no child processes, and there a reader is as good as not installed.
bool startsPrograms() {
  static const bool starts = runProgram("true").status == 0;
  return starts;
}

}  // namespace

std::optional<std::string> chromium() {
  if (!startsPrograms()) return std::nullopt;
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(path, X_OK) == 0) return std::string(path);
  }
  return std::nullopt;
}

std::string chromiumOptions(const std::string& profileDir) {
  std::string options =
      " --headless --disable-gpu --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir=" +
      profileDir;
  // The sandbox refuses to start as root; anyone else keeps it.
  if (::geteuid() == 0) options += " --no-sandbox";
  return options;
}

std::optional<std::string> pythonWithOpenpyxl() {
  // Debian's own python3, where python3-openpyxl installs; another python3 first on PATH
  // would not see it.
  for (const char* path : {"/usr/bin/python3", "python3"}) {
    if (runProgram(std::string(path) + " -c 'import openpyxl' 2>/dev/null").status == 0) {
      return std::string(path);
    }
  }
  return std::nullopt;
}

std::optional<std::string> libreOffice() {
  if (!startsPrograms()) return std::nullopt;
  for (const char* path : {"/usr/bin/soffice", "/usr/bin/libreoffice"}) {
    if (::access(path, X_OK) == 0) return std::string(path);
  }
  return std::nullopt;
}

bool sheetsToCsv(const std::string& soffice, const std::string& workbook, const std::string& outDir,
                 const std::string& profileDir) {
  // Comma, double quote, UTF-8, from line 1, cells as stored (not as shown), every sheet.
  const std::string filter =
      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";
  return runProgram(soffice + " -env:UserInstallation=file://" + profileDir +
                    " --headless --convert-to '" + filter + "' --outdir " + outDir + " " +
                    workbook + " >/dev/null 2>&1")
             .status == 0;
}

}  // namespace shukei::test
