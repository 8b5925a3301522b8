// Runs a program with arguments (no shell) and captures its exit code and output, for tests
// that drive the real `gatehold` binary. The child is spawned (posix_spawn: nothing of the test
// process runs in it) and waited for with a bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gatehold::test {

struct ProcessResult {
    int exitCode = -1;  // -1: killed by a signal, not started, or timed out
    bool timedOut = false;
    std::string out;
    std::string err;  // ends with a line saying why when the child was not started or timed out
};

// The bound a child gets unless a test names its own: far beyond any sane run under the
// sanitizers, inside CTest's own time-out, so a hang fails the test with the child's output.
inline constexpr std::chrono::seconds kProcessBound{900};

// The child is killed (SIGKILL) after `timeout` of wall time and the result says so.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::seconds timeout = kProcessBound);
// The same, killing the child `delaySeconds` of wall time after `ready` first holds (looked at 20
// times a second), unless it ended before; a child killed so has exit code -1 and is not
// `timedOut`.
ProcessResult RunProcessKilled(const std::string& program, const std::vector<std::string>& args,
                               const std::function<bool()>& ready, double delaySeconds,
                               std::chrono::seconds timeout = kProcessBound);

// A program started (spawned, like RunProcess) and not yet waited for, so a test can signal it
// while it runs. The destructor waits for it.
class ChildProcess {
  public:
    // `stdoutFile`, when given, receives its standard output (which the result then leaves
    // empty): "/dev/full" makes every write to it fail.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& stdoutFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Signal(int signal);
    // Whether it has ended, without waiting.
    bool Ended();
    // Waits for it and returns what it left (empty when already collected).
    ProcessResult Wait();

  private:
    pid_t m_Pid = -1;
    int m_Status = -1;
    bool m_Collected = false;
    std::filesystem::path m_OutPath, m_ErrPath;
    bool m_CaptureOut = true;
    int m_SpawnError = 0;  // errno of a failed start, 0 when started
};

// Where the JSON file `instance` breaks the JSON Schema `schema`, one error a line, as an
// independent validator finds it (Python's jsonschema, Debian's python3-jsonschema); "" when it
// holds.
std::string SchemaErrors(const std::filesystem::path& schema,
                         const std::filesystem::path& instance);
// The same for several instances in one validator run; each line starts with "file: " when
// there are more than one.
std::string SchemaErrors(const std::filesystem::path& schema,
                         const std::vector<std::filesystem::path>& instances);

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
