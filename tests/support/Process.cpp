/*
 * Runs child programs for tests and gathers what they leave behind. ChildProcess spawns a program
 * with its output sent to files, and Wait reaps it, reads the temporary ones and deletes them. Run
 * polls such a child against a time bound and an optional kill condition, and serves both
 * RunProcess and RunProcessKilled. SchemaErrors builds on RunProcess, while RunUnprivileged forks
 * by itself because it has to run a C++ function, not a program.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" char** environ;

namespace gatehold::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& stdoutFile)
    : m_Program(program) {
    // Output goes through files so a chatty child can never block on a full pipe. Everything
    // the child needs is made here: posix_spawn runs no code of ours between fork and exec, so
    // the worker threads of an earlier test cannot leave the child a locked allocator.
    const std::string dir = std::filesystem::temp_directory_path().string();
    std::string outPath = dir + "/gatehold-out-XXXXXX", errPath = dir + "/gatehold-err-XXXXXX";
    m_CaptureOut = stdoutFile.empty();
    const int out = m_CaptureOut ? ::mkstemp(outPath.data())
                                 : ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::mkstemp(errPath.data());
    // Wait reads and deletes whatever these paths name, so only temporary files are stored; a
    // caller's `stdoutFile` stays in place.
    if (m_CaptureOut && out >= 0) m_OutPath = outPath;
    if (err >= 0) m_ErrPath = errPath;
    if (out < 0 || err < 0) {
        if (out >= 0) ::close(out);
        if (err >= 0) ::close(err);
        // Must not be 0, which would mean the child had started.
        m_SpawnError = errno != 0 ? errno : EIO;
        return;
    }
    // The pointers borrow from `program` and `args`, which outlive the spawn call; the list must
    // end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out, 1);
    ::posix_spawn_file_actions_adddup2(&actions, err, 2);
    // posix_spawn returns its error number and does not search PATH, so `program` has to be a
    // path.
    m_SpawnError = ::posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // With -1, Signal does nothing, Ended is true at once and Wait skips waitpid.
    if (m_SpawnError != 0) m_Pid = -1;
    ::close(out);
    ::close(err);
}

ChildProcess::~ChildProcess() {
    // Blocks until the child ends, so a test that leaves one running should signal it first.
    if (!m_Collected) Wait();
}

void ChildProcess::Signal(int signal) {
    // Once the child is reaped m_Pid is -1, so a late signal cannot hit another process that was
    // given the same number.
    if (m_Pid > 0) ::kill(m_Pid, signal);
}

bool ChildProcess::Ended() {
    if (m_Pid <= 0) return true;
    // A successful waitpid also reaps the child, so its status is kept in m_Status for the later
    // Wait.
    if (::waitpid(m_Pid, &m_Status, WNOHANG) == 0) return false;
    m_Pid = -1;
    return true;
}

ProcessResult ChildProcess::Wait() {
    ProcessResult result;
    if (m_Pid > 0) {
        ::waitpid(m_Pid, &m_Status, 0);
        m_Pid = -1;
    }
    // A second call gets a default result, with exit code -1 and empty texts, because the files
    // are already gone.
    if (m_Collected) return result;
    m_Collected = true;
    result.exitCode = WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
    if (!m_OutPath.empty()) {
        result.out = ReadText(m_OutPath);
        std::filesystem::remove(m_OutPath);
    }
    if (!m_ErrPath.empty()) {
        result.err = ReadText(m_ErrPath);
        std::filesystem::remove(m_ErrPath);
    }
    if (m_SpawnError != 0)
        result.err += "cannot start " + m_Program + ": " + std::strerror(m_SpawnError) + "\n";
    return result;
}

namespace {
ProcessResult Run(const std::string& program, const std::vector<std::string>& args,
                  const std::function<bool()>* ready, double delaySeconds,
                  std::chrono::seconds timeout) {
    using Clock = std::chrono::steady_clock;
    ChildProcess child(program, args);
    const Clock::time_point bound = Clock::now() + timeout;
    // The maximum means that `ready` has not held yet; once a kill time is set, the condition is
    // not asked again.
    Clock::time_point killAt = Clock::time_point::max();
    Clock::time_point nextLook = Clock::now();
    bool timedOut = false;
    while (!child.Ended()) {
        const Clock::time_point now = Clock::now();
        // The condition may be costly (reading a growing file): looked at 20 times a second.
        if (ready && killAt == Clock::time_point::max() && now >= nextLook) {
            nextLook = now + std::chrono::milliseconds(50);
            if ((*ready)())
                killAt = now + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(delaySeconds));
        }
        if (now >= killAt || now >= bound) {
            // A planned kill that is already due wins over the bound. With a bound of 10 s and a
            // kill planned for 9.9 s, a look at 10 s reports no time-out; with the kill planned
            // for 10.8 s it does.
            timedOut = now >= bound && now < killAt;
            child.Signal(SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ProcessResult result = child.Wait();
    result.timedOut = timedOut;
    if (timedOut) {
        // Set by hand because the child may have exited normally between the last Ended and the
        // signal.
        result.exitCode = -1;
        result.err +=
            "(killed after " + std::to_string(timeout.count()) + " s without finishing)\n";
    }
    return result;
}
}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::seconds timeout) {
    return Run(program, args, nullptr, 0, timeout);
}

ProcessResult RunProcessKilled(const std::string& program, const std::vector<std::string>& args,
                               const std::function<bool()>& ready, double delaySeconds,
                               std::chrono::seconds timeout) {
    return Run(program, args, &ready, delaySeconds, timeout);
}

std::string SchemaErrors(const std::filesystem::path& schema,
                         const std::vector<std::filesystem::path>& instances) {
    // Every error, one a line, with where it is in its instance; one validator for all of them.
    static const char* kCheck =
        "import json, sys\n"
        "from jsonschema import Draft202012Validator as V\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "V.check_schema(schema)\n"
        "v = V(schema)\n"
        "for f in sys.argv[2:]:\n"
        "    prefix = f + ': ' if len(sys.argv) > 3 else ''\n"
        "    for e in v.iter_errors(json.load(open(f))):\n"
        "        print(prefix + '/' + '/'.join(str(p) for p in e.absolute_path) + ': ' +\n"
        "              e.message[:300])\n";
    // Under `-c`, sys.argv holds "-c", the schema and the instances: one instance makes 3 entries
    // and no prefix, two make 4 and turn the prefix on.
    std::vector<std::string> args{"-c", kCheck, schema.string()};
    for (const auto& i : instances)
        args.push_back(i.string());
    const ProcessResult r = RunProcess("/usr/bin/python3", args);
    // Returned as text, so a validator that did not run cannot pass for an instance without
    // errors.
    if (r.exitCode != 0)
        return "the validator failed (" + std::to_string(r.exitCode) + "): " + r.err;
    return r.out;
}

std::string SchemaErrors(const std::filesystem::path& schema,
                         const std::filesystem::path& instance) {
    return SchemaErrors(schema, std::vector<std::filesystem::path>{instance});
}

// The child works on a copy of the test's memory, so only the returned string comes back; a gtest
// failure raised inside `body` is not seen by the parent.
std::string RunUnprivileged(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "child failed: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "child failed: no fork";
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        constexpr uid_t kNobody = 65534;
        // Groups go first, since giving up the root user id also gives up the right to change
        // them. A child that is not root keeps its user.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(3);
        const std::string answer = body();
        size_t written = 0;
        // A write to a pipe may take only part of the data, so it continues from where the last
        // one stopped.
        while (written < answer.size()) {
            const ssize_t n = ::write(pipeFds[1], answer.data() + written, answer.size() - written);
            if (n <= 0) ::_exit(4);
            written += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    // Reads to the end before waitpid: a child with an answer larger than the pipe's buffer would
    // otherwise block in write while the parent waited for it. The end is seen only because the
    // parent closed its own write end above.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: status " + std::to_string(status);
    return answer;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ReplaceInFile(const std::filesystem::path& path, const std::string& from,
                   const std::string& to) {
    std::string text = ReadText(path);
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(path) << text;
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty line, while empty lines inside are kept: "a\n\nb\n" gives
    // "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace gatehold::test
