// Runs a program with arguments (no shell) and captures its exit code and output, for tests
// that drive the real `gatehold` binary.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gatehold::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);
// The same, killing the child (SIGKILL) `delaySeconds` of wall time after `ready` first holds
// (looked at 20 times a second), unless it ended before; a killed child's exit code is -1.
ProcessResult RunProcessKilled(const std::string& program, const std::vector<std::string>& args,
                               const std::function<bool()>& ready, double delaySeconds);

// A whole file as text (empty when it cannot be read): run records, reports.
std::string ReadText(const std::filesystem::path& path);
// Replaces the first `from` in a file by `to`; false (the file untouched) when `from` is not in it.
bool ReplaceInFile(const std::filesystem::path& path, const std::string& from,
                   const std::string& to);
// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// Runs `body` in a child process without the privileges to pass file permissions (as the user
// "nobody" when the tests run as root) and returns the text it answered, or "child failed: ..."
// when it did not finish. Tests of permission errors use it, since root ignores modes.
std::string RunUnprivileged(const std::function<std::string()>& body);

}  // namespace gatehold::test
