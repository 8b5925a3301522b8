#include "support/Process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" char** environ;

namespace gatehold::test {

namespace {
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ProcessResult Run(const std::string& program, const std::vector<std::string>& args,
                  const std::function<bool()>* ready, double delaySeconds,
                  std::chrono::seconds timeout) {
    // Output goes through files so a chatty child can never block on a full pipe. Everything
    // the child needs is made here: posix_spawn runs no code of ours between fork and exec, so
    // the worker threads of an earlier test cannot leave the child a locked allocator.
    ProcessResult result;
    const std::string dir = std::filesystem::temp_directory_path().string();
    std::string outPath = dir + "/gatehold-out-XXXXXX", errPath = dir + "/gatehold-err-XXXXXX";
    const int out = ::mkstemp(outPath.data());
    const int err = ::mkstemp(errPath.data());
    if (out < 0 || err < 0) {
        if (out >= 0) ::close(out);
        if (err >= 0) ::close(err);
        result.err = "cannot make the output files";
        return result;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out, 1);
    ::posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out);
    ::close(err);
    if (spawned == 0) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point bound = Clock::now() + timeout;
        Clock::time_point killAt = Clock::time_point::max();
        Clock::time_point nextLook = Clock::now();
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0) {
            const Clock::time_point now = Clock::now();
            // The condition may be costly (reading a growing file): looked at 20 times a second.
            if (ready && killAt == Clock::time_point::max() && now >= nextLook) {
                nextLook = now + std::chrono::milliseconds(50);
                if ((*ready)())
                    killAt = now + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(delaySeconds));
            }
            if (now >= killAt || now >= bound) {
                result.timedOut = now >= bound && now < killAt;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (done == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    if (spawned != 0)
        result.err += "cannot start " + program + ": " + std::strerror(spawned) + "\n";
    if (result.timedOut)
        result.err +=
            "(killed after " + std::to_string(timeout.count()) + " s without finishing)\n";
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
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
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(3);
        const std::string answer = body();
        size_t written = 0;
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
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace gatehold::test
