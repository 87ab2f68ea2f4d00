/*
 * Prepares the command line for CLI11 and turns its parse errors into exit statuses. Arguments
 * leave here reversed for the parser, and the error report takes that same reversed list and turns
 * it back to find the first word given. That word decides whether an error is laid to shukei
 * itself or to the chosen subcommand. Help footers are joined from a fixed table and one shared
 * line for status 2, and are attached only to subcommands already added to the app.
 */
#include "cli/Usage.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "frame/ExitStatus.h"

namespace shukei {
namespace {

constexpr std::string_view kUsagePrefix = "shukei: ";

constexpr std::string_view kUsageStatus =
    "  2  a usage error, a refused input, or a file-system failure";

// The part of each subcommand's help that CLI11 cannot make: how it is used, and what its exit
// status says. A subcommand without an entry gets the general statuses only.
struct CommandText {
  std::string_view name;
  std::string_view example;
  std::string_view statuses;  // 0 and 1; the usage status follows
};

// Each statuses text must end in a newline, because commandFooter puts kUsageStatus straight after
// it.
constexpr CommandText kCommandTexts[] = {
    {"tally",
     "  shukei tally ~/survey --report xspring.csv\n"
     "      tallies every answer file of ~/survey into ~/survey/xspring.csv",
     "  0  all good\n"
     "  1  an answer file broke a rule; the tally stopped at that file\n"},
    {"templates",
     "  shukei templates ~/survey --pattern=55-555\n"
     "      creates an answer file, pattern 55-555, for every class of ~/survey/xclasses.txt\n"
     "      that has none yet; an existing file is left as it is",
     "  0  the class list was read to its end (each class has its line in the messages)\n"},
    {"export",
     "  shukei export ~/survey --jobs 0\n"
     "      writes every answer of ~/survey into ~/survey/xdata.txt, reading one file at a time",
     "  0  all good\n"
     "  1  an answer file broke a rule; it was reported and the export went on\n"},
    {"summary",
     "  shukei summary ~/survey --open\n"
     "      writes xsummary.xlsx, xsummary.csv and xsummary.html into ~/survey and opens it",
     "  0  all good\n"
     "  1  some answer files broke a rule\n"},
};

std::string commandFooter(const CommandText& text) {
  std::string footer = "Example:\n";
  footer += text.example;
  footer += "\n\nExit status:\n";
  footer += text.statuses;
  footer += kUsageStatus;
  return footer;
}

// The arguments in the order they were given (parserArguments holds them last first).
std::vector<std::string> inOrder(const std::vector<std::string>& arguments) {
  return {arguments.rbegin(), arguments.rend()};
}

// A lone "-" counts as a plain argument, while "-x" and "--" count as options.
bool isOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

std::string quoted(const std::string& argument) { return "'" + argument + "'"; }

// The filter that accepts everything makes CLI11 list the declared subcommands; without a filter
// it gives those found in the parse.
std::string commandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (!names.empty()) names += ", ";
    names += command->get_name();
  }
  return names;
}

// The first word is no subcommand: it says what was wrong.
std::string missingCommand(const CLI::App& app, const std::vector<std::string>& given) {
  const std::string names = "; the subcommands are " + commandNames(app);
  if (given.empty()) return "a subcommand is required" + names;
  if (isOption(given.front())) return "unknown option " + quoted(given.front());
  return "unknown subcommand " + quoted(given.front()) + names;
}

// Names just the first extra, so extras must not be empty: {"--x", "y"} gives "unknown option
// '--x'".
std::string unexpected(const std::vector<std::string>& extras) {
  const std::string& first = extras.front();
  return (isOption(first) ? "unknown option " : "unexpected argument ") + quoted(first);
}

}  // namespace

std::vector<std::string> parserArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // Set before the test below, so "--" and whatever follows it pass through unchanged.
    if (argument == "--") optionsEnd = true;
    // The first "=" must also be the last character: "--name=" matches, "--name=a=" does not.
    const bool emptyValue =
        !optionsEnd && argument.starts_with("--") && argument.find('=') == argument.size() - 1;
    // The size test leaves a bare "--=" alone, as it holds no name. "--x=" becomes "--x" and an
    // empty string.
    if (emptyValue && argument.size() > 3) {
      argument.pop_back();
      arguments.push_back(argument);
      arguments.emplace_back();
    } else {
      arguments.push_back(argument);
    }
  }
  // Reversing comes last, so a split option still reaches the parser before its empty value.
  std::reverse(arguments.begin(), arguments.end());
  return arguments;
}

void describeCommands(CLI::App& app) {
  app.footer(
      "Exit status:\n"
      "  0  all good\n"
      "  1  an answer file broke a rule\n" +
      std::string(kUsageStatus) + "\n\nSee 'shukei SUBCOMMAND --help' and shukei(1).");
  for (const CommandText& text : kCommandTexts) {
    const auto named = [&text](CLI::App* command) { return command->get_name() == text.name; };
    // An entry whose name matches no subcommand of app is passed over without error.
    for (CLI::App* command : app.get_subcommands(named)) command->footer(commandFooter(text));
  }
}

int reportParseError(const CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
  // CLI11 also throws for help and version requests; their exit code is 0, and app.exit prints the
  // text.
  if (error.get_exit_code() == 0) return app.exit(error, out, err);
  const std::vector<std::string> given = inOrder(arguments);
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  // Words before the subcommand belong to shukei itself, the others to the subcommand.
  if (chosen.empty() || given.front() != chosen.front()->get_name()) {
    err << kUsagePrefix << missingCommand(app, given) << " (see shukei --help)\n";
    return kExitUsage;
  }
  const CLI::App& command = *chosen.front();
  std::string what = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // Extras may be held by the app or by the subcommand, so both are asked; if neither has one,
    // CLI11's own wording stays.
    std::vector<std::string> extras = app.remaining();
    if (extras.empty()) extras = command.remaining();
    if (!extras.empty()) what = unexpected(extras);
  }
  err << kUsagePrefix << command.get_name() << ": " << what << " (see shukei " << command.get_name()
      << " --help)\n";
  return kExitUsage;
}

}  // namespace shukei
