#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "export/Export.h"
#include "frame/Defaults.h"
#include "frame/FileError.h"
#include "frame/FolderFrame.h"
#include "tally/Tally.h"
#include "templates/Templates.h"

namespace shukei {
namespace {

constexpr int kExitFaulty = 1;
constexpr int kExitFailure = 2;
// Below this many entries a run is over before progress would be worth reading.
constexpr std::size_t kProgressFrom = 200;
constexpr std::size_t kProgressStep = 50;

struct Request {
  std::string folder = ".";
  std::string report{kDefaultReportName};
  std::string classList{kDefaultClassListName};
  std::string pattern{kDefaultPattern};
  int jobs = -1;  // threads reading answer files ahead; -1: as many as suit the machine
};

using Runner = std::function<Outcome(CommandFrame&)>;

void showProgress(std::ostream& err, std::size_t index, std::size_t count) {
  if (count < kProgressFrom) return;
  if (index % kProgressStep == 0 || index + 1 == count) {
    err << "\r" << (index + 1) << " / " << count << std::flush;
  }
}

int exitStatus(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return 0;
    case Outcome::Faulty:
      return kExitFaulty;
    case Outcome::Failed:
    case Outcome::Busy:
      return kExitFailure;
  }
  return kExitFailure;
}

int runOn(const Request& request, const Runner& run, std::ostream& out, std::ostream& err,
          bool progress) {
  try {
    FolderFrame frame(request.folder);
    frame.setText(TextBox::Report, request.report);
    frame.setText(TextBox::ClassList, request.classList);
    frame.setText(TextBox::Pattern, request.pattern);
    if (request.jobs >= 0) frame.setReadAheadWorkers(static_cast<unsigned>(request.jobs));
    const bool showsProgress = progress && frame.entryCount() >= kProgressFrom;
    if (progress) {
      frame.onSelect([&err](std::size_t i, std::size_t n) { showProgress(err, i, n); });
    }
    // A diagnostic line clears the progress line first, so that the two are never glued.
    frame.onDiagnostic([&err, showsProgress](std::string_view line) {
      err << (showsProgress ? "\r\033[K" : "") << line << '\n' << std::flush;
    });
    const Outcome outcome = run(frame);
    if (showsProgress) err << "\r\033[K" << std::flush;
    const auto& messages = frame.messages();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) out << *it << '\n';
    out.flush();
    if (outcome == Outcome::Failed && !messages.empty()) err << messages.front() << '\n';
    return exitStatus(outcome);
  } catch (const FileError& error) {
    const std::string message = fileFailureMessage(error);
    out << message << '\n';
    err << message << '\n';
    return kExitFailure;
  }
}

CLI::App* addFolder(CLI::App* command, Request& request) {
  command->add_option("DIR", request.folder, "the survey folder")->capture_default_str();
  return command;
}

void addJobs(CLI::App* command, Request& request) {
  command
      ->add_option("-j,--jobs", request.jobs,
                   "threads that read answer files ahead of their turn (default: one less "
                   "than the processors, at most 8; 0: each file is read in its turn)")
      ->check(CLI::Range(0, 64));
}

}  // namespace

int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool showProgressOnErr) {
  CLI::App app{"shukei: tallies class-by-class survey answer sheets", "shukei"};
  app.set_version_flag("--version", std::string("shukei ") + SHUKEI_VERSION);
  app.require_subcommand(1);
  Request request;
  Runner runner;

  auto* tally =
      addFolder(app.add_subcommand("tally", "tally every answer file into the report"), request);
  tally->add_option("--report", request.report, "name of the tally report")->capture_default_str();
  addJobs(tally, request);
  tally->callback([&runner] { runner = runTally; });

  auto* templates = addFolder(
      app.add_subcommand("templates", "create the missing answer files of the class list"),
      request);
  templates->add_option("--classes", request.classList, "name of the class list")
      ->capture_default_str();
  // An empty pattern is a pattern too: `--pattern=` gives "x=" and an empty zero row.
  templates
      ->add_option("--pattern", request.pattern,
                   "MAX pattern of the new answer files (default " + std::string(kDefaultPattern) +
                       "; --pattern= for an empty one)")
      ->capture_default_str()
      ->expected(0, 1)
      ->default_str("");
  templates->callback([&runner] { runner = runTemplates; });

  auto* exporter =
      addFolder(app.add_subcommand("export", "write every answer line into xdata.txt"), request);
  addJobs(exporter, request);
  exporter->callback([&runner] { runner = runExport; });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, err);
    return status == 0 ? 0 : kExitFailure;
  }
  return runOn(request, runner, out, err, showProgressOnErr);
}

}  // namespace shukei
