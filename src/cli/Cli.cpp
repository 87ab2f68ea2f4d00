/*
 * Turns the command line into one Request and one Runner, then executes the runner on a folder.
 * Parsing does no survey work: options write straight into the Request that the subcommands share,
 * and the chosen subcommand's callback only stores what to run. runOn then builds the frame,
 * connects its messages, progress and diagnostics to the two streams, and runs the command.
 * finishRun turns the outcome and the state of standard output into the exit status.
 */
#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/MessagePrinter.h"
#include "cli/OpenPage.h"
#include "cli/Progress.h"
#include "cli/Usage.h"
#include "export/Export.h"
#include "files/FileError.h"
#include "frame/CommandFailure.h"
#include "frame/Defaults.h"
#include "frame/ExitStatus.h"
#include "frame/FolderFrame.h"
#include "summary/Summary.h"
#include "tally/Tally.h"
#include "templates/Templates.h"

namespace shukei {
namespace {

// Must outlive both parsing and the run: the CLI11 options write into its fields by reference, and
// the summary runner captures it by reference.
struct Request {
  std::string folder = ".";
  std::string report{kDefaultReportName};
  std::string classList{kDefaultClassListName};
  std::string pattern{kDefaultPattern};
  int jobs = -1;  // threads reading answer files ahead; -1: as many as suit the machine
  SummaryOptions summary;
  bool openPage = false;
};

using Runner = std::function<Outcome(CommandFrame&)>;

int exitStatus(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return kExitGood;
    case Outcome::Faulty:
      return kExitFaulty;
    case Outcome::Failed:
    case Outcome::Busy:
      return kExitFailure;
  }
  // Reached only by a value outside the enumerators, which counts as a failure too.
  return kExitFailure;
}

// Writes text and a line end; on a terminal its control characters show as visible signs.
void printLine(std::ostream& stream, bool isTerminal, std::string_view text) {
  if (isTerminal) {
    stream << terminalText(text) << '\n';
  } else {
    stream << text << '\n';
  }
}

// The exit status of a run whose messages have all been handed to printer; standard output
// that could not be written makes it a failure whatever the outcome.
int finishRun(Outcome outcome, MessagePrinter& printer, std::ostream& err, bool errIsTerminal) {
  // Has to come first, since the flush may be what brings a write error to light, for instance
  // when buffered lines meet a full disk.
  if (!printer.finish()) {
    err << printer.outputFailureMessage() << '\n';
    return kExitFailure;
  }
  const std::string& line = printer.failureLine();
  // A Faulty or Busy run repeats nothing on standard error, though Busy exits with the same status
  // as Failed.
  if (outcome == Outcome::Failed && !line.empty()) {
    printLine(err, errIsTerminal, line);
  }
  return exitStatus(outcome);
}

int runOn(const Request& request, const Runner& run, std::ostream& out, std::ostream& err,
          bool errIsTerminal, bool outIsTerminal) {
  try {
    FolderFrame frame(request.folder);
    frame.setText(TextBox::Report, request.report);
    frame.setText(TextBox::ClassList, request.classList);
    frame.setText(TextBox::Pattern, request.pattern);
    // -1 is not passed on, which leaves the number to the frame's own default; 0 is passed on, as
    // a request of its own.
    if (request.jobs >= 0) frame.setReadAheadWorkers(static_cast<unsigned>(request.jobs));
    ProgressLine progress(err, errIsTerminal, outIsTerminal);
    frame.onSelect([&progress](std::size_t i, std::size_t n) { progress.show(i, n); });
    MessagePrinter printer(out, outIsTerminal);
    // Clearing comes before printing: on a shared terminal the message would otherwise start right
    // behind a progress text such as "51 / 400", drawn for index 50.
    frame.printMessagesTo([&](std::string_view message) {
      progress.clear();
      printer.print(message);
    });
    // MessagePrinter flushes each line only on a terminal; for a file or pipe this pushes out the
    // buffered lines when the frame asks for it.
    frame.onShowNow([&out] { out.flush(); });
    // A diagnostic wipes the progress line first, so that the two are never glued.
    frame.onDiagnostic([&](std::string_view line) {
      progress.wipe();
      printLine(err, errIsTerminal, line);
      err << std::flush;
    });
    const Outcome outcome = run(frame);
    // The order matters: the progress line goes before the held-back messages are printed, and
    // these are printed before finishRun, which flushes them and may take its failure line from
    // them.
    progress.end();
    frame.printRemainingMessages();
    return finishRun(outcome, printer, err, errIsTerminal);
  } catch (...) {  // the folder cannot be listed, or no memory is left even for that
    const std::string message = failureMessage(std::current_exception());
    printLine(out, outIsTerminal, message);
    printLine(err, errIsTerminal, message);
    return kExitFailure;
  }
}

// Gives command back so that the call can wrap add_subcommand and the result still take further
// options.
CLI::App* addFolder(CLI::App* command, Request& request) {
  command->add_option("DIR", request.folder, "the survey folder")->capture_default_str();
  return command;
}

void addJobs(CLI::App* command, Request& request) {
  // The range starts at 0, so -1 cannot come from the user and keeps its meaning of "not given".
  command
      ->add_option("-j,--jobs", request.jobs,
                   "threads that read answer files ahead of their turn (default: one less "
                   "than the processors, at most 8; 0: each file is read in its turn)")
      ->check(CLI::Range(0, 64));
}

}  // namespace

int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool showProgressOnErr, bool outIsTerminal) {
  CLI::App app{"shukei: tallies class-by-class survey answer sheets", "shukei"};
  app.set_version_flag("--version", std::string("shukei ") + SHUKEI_VERSION);
  // Exactly one subcommand is required, so after a successful parse one of the callbacks below has
  // set runner.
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
  // expected(0, 1) lets --pattern stand without a value instead of making that a usage error.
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

  auto* summary = addFolder(
      app.add_subcommand("summary", "write xsummary.xlsx, xsummary.csv and xsummary.html"),
      request);
  summary
      ->add_option("--questions", request.summary.questions,
                   "question file, one question text a line (used when it exists)")
      ->capture_default_str();
  summary->add_option("--previous", request.summary.previous,
                      "folder of the previous survey, to show its means and the change");
  summary->add_option("--title", request.summary.title,
                      "school and survey atop every page (default: the folder's name)");
  summary->add_flag("--open", request.openPage, "open xsummary.html when it is written");
  addJobs(summary, request);
  summary->callback([&runner, &request, summary] {
    // count() tells a named file from the default one even when the user types the default name
    // itself. It is asked in the callback, when the subcommand's options have been read.
    request.summary.questionsNamed = summary->count("--questions") > 0;
    request.summary.previousNamed = summary->count("--previous") > 0;
    if (request.openPage) request.summary.openPage = openWithDesktop;
    runner = [&request](CommandFrame& frame) { return runSummary(frame, request.summary); };
  });

  describeCommands(app);
  std::vector<std::string> arguments = parserArguments(argc, argv);
  try {
    // parse() consumes the vector it is given, so it gets a copy and arguments stays whole for
    // reportParseError.
    app.parse(std::vector<std::string>(arguments));
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws a ParseError for --help and --version, so this path serves them as well as
    // usage errors.
    return reportParseError(app, error, arguments, out, err);
  }
  return runOn(request, runner, out, err, showProgressOnErr, outIsTerminal);
}

}  // namespace shukei
