// CliSupport: the shape of every gatehold command line: validators that read numbers and names
// strictly and say what was wrong in one line with the valid range (NaN and infinities are no
// numbers), and the one line printed for a usage error, with a "did you mean" for a mistyped
// option, subcommand or value.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A decimal number from `lo` to `hi` (above `lo` when `loOpen`).
CLI::Validator Decimal(double lo, bool loOpen, double hi);
// A whole number from `lo` to `hi`.
CLI::Validator WholeNumber(int64_t lo, int64_t hi);
// One of `names`, exactly.
CLI::Validator OneOf(std::vector<std::string> names);

// " (did you mean \"x\"?)" or "".
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

// The one line that tells what was wrong with a command line `args` (without the program name)
// that `app` refused with `error`: "play: --seconds: '-1' is not a number above 0 and up to
// 10000000", "play: unknown option --sed (did you mean \"--seed\"?)".
std::string UsageErrorLine(const CLI::App& app, const CLI::ParseError& error,
                           const std::vector<std::string>& args);

}  // namespace app
