#pragma once
// The exit statuses of both programs, in one place: the manual pages and the help texts
// tell them.

namespace shukei {

inline constexpr int kExitGood = 0;
// An answer file broke a rule.
inline constexpr int kExitFaulty = 1;
// A failure of the file system, a refused input, or any other failure that stopped a run.
inline constexpr int kExitFailure = 2;
// A usage error: an unknown option or subcommand, a missing or extra argument.
inline constexpr int kExitUsage = 2;

}  // namespace shukei
