#pragma once
// Running a real reader of an output (a headless browser, a workbook reader) from a test.

#include <optional>
#include <string>

namespace shukei::test {

struct Ran {
  int status;
  std::string out;
};

// Runs a command line through the shell and keeps its standard output; the test builds the
// line from its own temporary paths only.
Ran runProgram(const std::string& commandLine);

// The headless Chromium of the system, or nothing when it is not installed.
std::optional<std::string> chromium();
// Options for a headless run that fetches nothing and keeps nothing (profile in profileDir).
std::string chromiumOptions(const std::string& profileDir);

// The system's python3 when it has openpyxl, or nothing.
std::optional<std::string> pythonWithOpenpyxl();

// LibreOffice's soffice, or nothing when it is not installed.
std::optional<std::string> libreOffice();
// Every sheet of workbook converted by LibreOffice headless to a CSV in UTF-8 with the cells'
// full values, "<outDir>/<stem>-<sheet>.csv" (profileDir its own profile); whether it ran.
bool sheetsToCsv(const std::string& soffice, const std::string& workbook, const std::string& outDir,
                 const std::string& profileDir);

}  // namespace shukei::test
