/*
 * Runs a list of jobs as child processes from a single thread, collecting their output through
 * pipes. Each pass of Run's loop fills free slots, waits briefly for output, drains the pipes,
 * reaps exits, kills what is over the limit and reports the children that are finished. The state
 * of a running job lives in its Child; a Result is built from it at the end. A job that cannot be
 * started is reported straight from the start step and never takes a slot.
 */
#include "app/balance/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

// Handed to posix_spawn so that children get this process's environment.
extern char** environ;

namespace app::balance {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kErrTail = 4096;

// One started process. It stays in the running list until it is reaped and both descriptors are
// -1, in whichever order these happen.
struct Child {
    int id = 0;
    pid_t pid = -1;
    int out = -1, err = -1;  // read ends; -1 once at end of file
    Clock::time_point start;
    bool killed = false;  // at the time limit
    bool sentKill = false;
    bool reaped = false;
    int status = 0;
    std::string outText, errText;
};

// The -1 is what the loop in Run reads as end of file, and it makes a second call harmless.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what is there; closes at end of file.
void Drain(int& fd, std::string& into, size_t keepTail) {
    char buffer[8192];
    // Loops until the pipe is empty, so the descriptor must be non-blocking: a blocking read would
    // stall every other child and the time limits.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            // Cuts only past twice the tail, so that the text is not shifted on every read: with
            // 4096 it grows beyond 8192 and is then cut to its last 4096 bytes. A keepTail of 0
            // keeps everything.
            if (keepTail && into.size() > 2 * keepTail) into.erase(0, into.size() - keepTail);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        CloseFd(fd);  // end of file, or an error that leaves nothing more to read
        return;
    }
}

}  // namespace

std::string WorkerPool::Result::Describe(double limitSeconds) const {
    switch (end) {
        case End::Exited:
            return "exit " + std::to_string(code);
        case End::Signalled: {
            // Null for a signal number without a name; then the number stands alone.
            const char* name = ::sigabbrev_np(code);
            return "crashed (signal " + std::to_string(code) +
                   (name ? std::string(", SIG") + name : std::string()) + ")";
        }
        case End::TimedOut: {
            char text[64];
            std::snprintf(text, sizeof text, "hung (killed after %g s of wall time)", limitSeconds);
            return text;
        }
        case End::NotStarted:
            break;
    }
    return "not started: " + errTail;
}

// A job count below 1 becomes 1, since with no slots Run would start nothing and loop forever.
WorkerPool::WorkerPool(std::string program, int jobs, double limitSeconds)
    : m_Program(std::move(program)), m_Jobs(jobs < 1 ? 1 : jobs), m_Limit(limitSeconds) {}

// Relies on Linux's /proc; an empty string means the link could not be read.
std::string WorkerPool::SelfPath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// `done` hears of jobs in the order they end, not the order given. Jobs skipped because of `stop`
// are not reported at all.
void WorkerPool::Run(const std::vector<Job>& jobs, const std::function<void(const Result&)>& done,
                     const std::function<void()>& tick, const volatile std::sig_atomic_t* stop) {
    std::vector<Child> running;
    size_t next = 0;
    const auto limit = std::chrono::duration<double>(m_Limit);

    auto start = [&](const Job& job) {
        Result failed;
        failed.id = job.id;
        int outPipe[2], errPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0) {
            failed.errTail = std::strerror(errno);
            done(failed);
            return;
        }
        if (::pipe2(errPipe, O_CLOEXEC) != 0) {
            failed.errTail = std::strerror(errno);
            ::close(outPipe[0]);
            ::close(outPipe[1]);
            done(failed);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input is the null device, so a child that reads gets end of file at once.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // dup2 clears close-on-exec on the target, so only these two ends reach the child.
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        // The pointers borrow from m_Program and job.args, which outlive the spawn call. The list
        // must end with a null pointer.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(m_Program.c_str()));
        for (const std::string& a : job.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int rc =
            ::posix_spawn(&pid, m_Program.c_str(), &actions, nullptr, argv.data(), environ);
        // Closing the parent's write ends next is essential: while one stays open the pipe never
        // reaches end of file, and the child would never count as done.
        posix_spawn_file_actions_destroy(&actions);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        // posix_spawn returns the error number, so the message comes from rc and not from errno.
        if (rc != 0) {
            ::close(outPipe[0]);
            ::close(errPipe[0]);
            failed.errTail = m_Program + ": " + std::strerror(rc);
            done(failed);
            return;
        }
        ::fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
        Child c;
        c.id = job.id;
        c.pid = pid;
        c.out = outPipe[0];
        c.err = errPipe[0];
        c.start = Clock::now();
        running.push_back(std::move(c));
    };

    auto finish = [&](Child& c) {
        Result r;
        r.id = c.id;
        r.wallSeconds = std::chrono::duration<double>(Clock::now() - c.start).count();
        r.out = std::move(c.outText);
        // Drain may leave up to twice the tail, so the final cut is made here.
        r.errTail = c.errText.size() > kErrTail ? c.errText.substr(c.errText.size() - kErrTail)
                                                : std::move(c.errText);
        // Tested first, because a child killed at the limit also looks signalled. One killed by
        // `stop` has killed unset and is reported as signal 9.
        if (c.killed) {
            r.end = Result::End::TimedOut;
        } else if (WIFSIGNALED(c.status)) {
            r.end = Result::End::Signalled;
            r.code = WTERMSIG(c.status);
        } else {
            r.end = Result::End::Exited;
            r.code = WEXITSTATUS(c.status);
        }
        done(r);
    };

    std::vector<pollfd> fds;
    while (next < jobs.size() || !running.empty()) {
        // Read once so that the whole pass acts on the same answer.
        const bool stopping = stop && *stop != 0;
        while (!stopping && next < jobs.size() && static_cast<int>(running.size()) < m_Jobs)
            start(jobs[next++]);
        // Dropping the remaining jobs lets the loop end once the running children are gone.
        if (stopping) next = jobs.size();

        fds.clear();
        for (const Child& c : running) {
            if (c.out >= 0) fds.push_back(pollfd{c.out, POLLIN, 0});
            if (c.err >= 0) fds.push_back(pollfd{c.err, POLLIN, 0});
        }
        if (!fds.empty())
            ::poll(fds.data(), fds.size(), 200);
        else if (!running.empty())
            ::usleep(20000);  // pipes closed, waiting for the exit

        const auto now = Clock::now();
        for (Child& c : running) {
            if (c.out >= 0) Drain(c.out, c.outText, 0);
            if (c.err >= 0) Drain(c.err, c.errText, kErrTail);
            // A reaped pid may be given to another process, so it is neither waited for nor killed
            // again.
            if (!c.reaped) {
                int status = 0;
                const pid_t got = ::waitpid(c.pid, &status, WNOHANG);
                if (got == c.pid) {
                    c.reaped = true;
                    c.status = status;
                }
            }
            // SIGKILL is sent once; the child stays listed until a waitpid call collects it.
            if (!c.reaped && !c.sentKill && (stopping || now - c.start > limit)) {
                ::kill(c.pid, SIGKILL);
                c.sentKill = true;
                c.killed = !stopping;
            }
        }
        // A child is done once it has exited and both pipes are at their end (it has no
        // children of its own to hold them open).
        for (size_t i = 0; i < running.size();) {
            Child& c = running[i];
            if (c.reaped && c.out < 0 && c.err < 0) {
                // Report before erasing, as c refers into the vector. The next child then moves
                // into slot i, so i stays.
                finish(c);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (tick) tick();
    }
}

}  // namespace app::balance
