#pragma once
// How the command line reads its arguments and speaks about their misuse: the help texts
// beyond CLI11's own, and the one form of a usage error ("shukei: ..." on standard error).

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <vector>

namespace shukei {

// Gives argv without the program name, last argument first as CLI::App::parse wants it, where
// `--name=` becomes `--name` and an empty value, so that it never takes the next argument.
std::vector<std::string> parserArguments(int argc, const char* const* argv);

// Adds the exit statuses to app's help, and to each known subcommand an example and its exit
// statuses.
void describeCommands(CLI::App& app);

// Prints help or version to out (status 0), or a usage error as one "shukei: " line naming the
// bad argument to err (status 2). Gives the exit status.
int reportParseError(const CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace shukei
