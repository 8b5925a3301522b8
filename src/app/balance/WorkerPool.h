// WorkerPool: runs jobs as child processes, at most N at once, and tells how each ended. A job is
// the program and its arguments; the child is started with posix_spawn (never a bare fork of this
// process, whose threads and state a child must not inherit), reads nothing, and writes its
// result to standard output. A child that runs past the wall-time limit is killed and reported
// as timed out; one that crashes is reported with its signal; either way the others go on.
//
// Callbacks run on the calling thread, between polls of the children; they may not call Run.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace app::balance {

class WorkerPool {
  public:
    struct Job {
        int id = 0;
        std::vector<std::string> args;  // without the program
    };
    struct Result {
        enum class End { Exited, Signalled, TimedOut, NotStarted };
        int id = 0;
        End end = End::NotStarted;
        int code = 0;         // exit code, or the signal
        std::string out;      // all of standard output
        std::string errTail;  // the last few KiB of standard error
        double wallSeconds = 0;

        // "exit 2", "crashed (signal 6, SIGABRT)", "hung (killed after 30 s)", "not started: ..."
        std::string Describe(double limitSeconds) const;
    };

    // `program`: the path to run; `jobs` >= 1; `limitSeconds` > 0 of wall time per job.
    WorkerPool(std::string program, int jobs, double limitSeconds);

    // Runs every job and returns when all have ended (or once `stop` reads non-zero: running
    // children are then killed and the rest never start). `done` hears of each job as it ends;
    // `tick` runs about five times a second while children run.
    void Run(const std::vector<Job>& jobs, const std::function<void(const Result&)>& done,
             const std::function<void()>& tick, const volatile std::sig_atomic_t* stop = nullptr);

    // The running program's own path, for starting copies of itself in a worker mode.
    static std::string SelfPath();

  private:
    std::string m_Program;
    int m_Jobs;
    double m_Limit;
};

}  // namespace app::balance
