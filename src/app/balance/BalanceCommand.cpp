/*
 * Plans a sweep over levels, skills and seeds, runs each planned run in a child process of this
 * same program, and gathers the children's JSON lines into results on disk. Sweep checks its
 * options before it starts a process, hands the runs to a WorkerPool and stores each result under
 * the run's position in the plan. Worker is the other end: it plays one run and prints its
 * statistics on standard output. Merge joins the folders of sharded sweeps once it has checked
 * that they fit together. AddBalanceCommand ties the three to the command line and passes their
 * exit codes back through a reference.
 */
#include "app/balance/BalanceCommand.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/LevelScenes.h"
#include "app/PlayCommand.h"
#include "app/balance/RunStats.h"
#include "app/balance/Summary.h"
#include "app/balance/SweepFiles.h"
#include "app/balance/SweepPlan.h"
#include "app/balance/WorkerPool.h"
#include "platform/math/Math.h"
#include "platform/runtime/WorkerPool.h"
#include "platform/scene/Content.h"

namespace fs = std::filesystem;

namespace app::balance {

namespace {

// Exit code for arguments that cannot be used. Other failures, and sweeps with failed runs, give
// 1; an interrupted sweep gives 130.
constexpr int kUsage = 2;

// Filled by the option parser, so the values set here are the defaults when an option is not
// given. The skills, seeds and shard stay as text until Sweep parses them into a plan.
struct SweepOptions {
    std::vector<std::string> levels;
    std::string skills, seeds, shard = "1/1", out = "balance-results", content;
    int jobs = 0;  // 0: one per core
    double seconds = 300;
    // 0 means no bound was asked for, and the flag is then not handed to the workers.
    float gameSeconds = 0;
    bool force = false;
    bool quiet = false;
    std::vector<std::string> faults;  // for tests: KIND@SEED, KIND crash or hang
};

struct MergeOptions {
    std::vector<std::string> dirs;
    std::string out;
    bool force = false;
    bool quiet = false;
};

// What one worker process is told about its run. Sweep builds the matching arguments, so a new
// field needs an option in AddBalanceCommand and an argument in Sweep. The index has no part in
// the play; it only comes back in the printed line.
struct WorkerOptions {
    std::string level, content, fault;
    float skill = 0.8f, gameSeconds = 0;
    uint32_t seed = 1;
    int index = 0;
};

// A signal handler may do very little, so it only sets this flag, of the type the standard allows
// it to write. The pool is given the flag's address, and Sweep reads it afterwards to tell an
// interrupted sweep from a finished one.
volatile std::sig_atomic_t g_Stop = 0;
extern "C" void OnStopSignal(int) {
    g_Stop = 1;
}

// Names a run by everything needed to play it again by hand: level, skill and seed.
std::string RunName(const PlannedRun& r) {
    return "run " + std::to_string(r.index) + " (" + r.level + ", skill " +
           platform::format::General(r.skill) + ", seed " + std::to_string(r.seed) + ")";
}

// Progress on standard error: a bar that redraws on a terminal, a line per tenth otherwise.
class Progress {
  public:
    // Descriptor 2 is standard error. The clock starts here, so the object is made just before the
    // pool runs.
    Progress(int total, bool quiet)
        : m_Total(total),
          m_Quiet(quiet),
          m_Terminal(::isatty(2) == 1),
          m_Start(std::chrono::steady_clock::now()) {}

    // Counts one finished run; the two flags add 0 or 1 each. Off a terminal a line is printed
    // when the count of whole tenths rises: of 25 runs, the second gives 20 / 25 = 0 and the third
    // 30 / 25 = 1, so the third prints. The last run prints too, and max keeps a total of 0 from
    // dividing.
    void Done(bool won, bool failed) {
        ++m_Done;
        m_Won += won;
        m_Failed += failed;
        if (m_Quiet) return;
        if (m_Terminal) {
            Draw();
        } else if (m_Done * 10 / std::max(m_Total, 1) != (m_Done - 1) * 10 / std::max(m_Total, 1) ||
                   m_Done == m_Total) {
            std::fprintf(stderr, "balance: %d/%d runs done, %d won, %d failed, %s\n", m_Done,
                         m_Total, m_Won, m_Failed, Left().c_str());
        }
    }
    // Keeps the time left moving while no run finishes. Redraws are held to one per 250 ms,
    // counted from the last draw of any kind, so the bar does not flicker however often the pool
    // calls this.
    void Tick() {
        if (m_Quiet || !m_Terminal) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_LastDraw < std::chrono::milliseconds(250)) return;
        Draw();
    }
    // The bar's line has no line end, so it is wiped first (carriage return, then erase to the end
    // of the line) and drawn again below the message. Messages are printed in quiet mode too, as
    // they report errors.
    void Message(const std::string& line) {
        if (m_Terminal && !m_Quiet) std::fputs("\r\033[K", stderr);
        std::fprintf(stderr, "%s\n", line.c_str());
        if (m_Terminal && !m_Quiet) Draw();
    }
    // Ends the bar's line, so that what is printed next starts on a line of its own.
    void Finish() {
        if (m_Terminal && !m_Quiet) std::fputs("\n", stderr);
    }
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }

  private:
    // Scales the mean time per finished run by the runs still to do: 10 of 40 done in 20 s gives
    // 20 / 10 * 30, about 60 s. Parallel workers are already in that figure, as it uses wall time.
    // The test for 0 comes first because the estimate divides by the count.
    std::string Left() const {
        if (m_Done == 0) return "time left unknown";
        if (m_Done == m_Total) return "done in " + Seconds(Elapsed());
        return "about " + Seconds(Elapsed() / m_Done * (m_Total - m_Done)) + " left";
    }
    // Plain seconds below two minutes, then minutes and seconds: 150 becomes "2 min 30 s".
    static std::string Seconds(double s) {
        char text[32];
        if (s < 120)
            std::snprintf(text, sizeof text, "%.0f s", s);
        else
            std::snprintf(text, sizeof text, "%.0f min %02.0f s", std::floor(s / 60),
                          std::fmod(s, 60));
        return text;
    }
    void Draw() {
        m_LastDraw = std::chrono::steady_clock::now();
        constexpr int width = 30;
        // Integer division rounds down, so the bar is full only when the last run is done: 7 of 20
        // gives 210 / 20 = 10 marks. An empty sweep shows a full bar.
        const int filled = m_Total ? m_Done * width / m_Total : width;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(width, '.');
        std::fprintf(stderr, "\r\033[K[%s] %d/%d runs, %d won, %d failed, %s", bar.c_str(), m_Done,
                     m_Total, m_Won, m_Failed, Left().c_str());
        std::fflush(stderr);
    }

    int m_Total, m_Done = 0, m_Won = 0, m_Failed = 0;
    bool m_Quiet, m_Terminal;
    std::chrono::steady_clock::time_point m_Start, m_LastDraw;
};

// An empty root means the content folder set at build time. On failure the result is null and only
// the first load error is passed on.
std::shared_ptr<const platform::Content> OpenContent(const std::string& root, std::string& error) {
    platform::LoadErrors errors;
    auto content = platform::Content::Open(root.empty() ? GATEHOLD_CONTENT_DIR : root, errors);
    if (!content) error = errors.empty() ? "cannot open the content" : errors.front().ToString();
    return content;
}

// The first fault whose seed matches wins, and an empty result means none. Seeds are compared as
// decimal text, without parsing the option.
std::string FaultFor(const SweepOptions& o, uint32_t seed) {
    for (const std::string& f : o.faults) {
        const size_t at = f.find('@');
        if (at != std::string::npos && f.substr(at + 1) == std::to_string(seed))
            return f.substr(0, at);
    }
    return {};
}

// Checks run from cheap to costly, and the output folder is prepared before the first worker
// starts, so a mistake shows up at once and not after a long sweep. The results are written only
// when the pool has ended without an interruption.
int Sweep(const SweepOptions& o) {
    auto fail = [](const std::string& line, int code) {
        std::cerr << "balance: " << line << '\n';
        return code;
    };
    if (o.levels.empty()) return fail("give at least one --level", kUsage);
    SweepPlan plan;
    Shard shard;
    std::string error;
    // The chain stops at the first text that does not parse, so the error printed belongs to that
    // option.
    if (!SweepPlan::ParseSkills(o.skills, plan.skills, error) ||
        !SweepPlan::ParseSeeds(o.seeds, plan.seeds, error) ||
        !SweepPlan::ParseShard(o.shard, shard, error))
        return fail(error, kUsage);
    for (const std::string& f : o.faults) {
        const size_t at = f.find('@');
        const std::string kind = f.substr(0, at);
        if (at == std::string::npos || (kind != "crash" && kind != "hang"))
            return fail("--inject-fault: '" + f + "' is not crash@SEED or hang@SEED", kUsage);
    }
    // The sweep opens the content itself, though each worker opens it again, to check the level
    // names and to read the version for the plan.
    const auto content = OpenContent(o.content, error);
    if (!content) return fail(error, 1);
    const auto scenes = FindLevelScenes(*content);
    for (const std::string& level : o.levels) {
        const bool known = std::any_of(scenes.begin(), scenes.end(),
                                       [&](const LevelScene& s) { return s.levelID == level; });
        if (!known) {
            std::string names;
            for (const LevelScene& s : scenes)
                names += (names.empty() ? "" : ", ") + s.levelID;
            return fail("no level '" + level + "' (levels: " + names + ")", kUsage);
        }
        // A level named twice would put the same runs into the plan twice.
        if (std::count(o.levels.begin(), o.levels.end(), level) > 1)
            return fail("--level " + level + " is given twice", kUsage);
    }
    plan.levels = o.levels;
    plan.gameSeconds = o.gameSeconds;
    plan.version = content->settings().version;

    const fs::path out = o.out;
    if (!SweepFiles::Prepare(out, plan, shard, o.force, error)) return fail(error, kUsage);
    const std::string self = WorkerPool::SelfPath();
    if (self.empty()) return fail("cannot find this program's own path", 1);

    // Merge makes the same call on a shard's manifest to check its runs, so the plan must yield
    // the same list for the same shard.
    const std::vector<PlannedRun> runs = plan.Runs(shard);
    std::vector<WorkerPool::Job> jobs;
    for (size_t i = 0; i < runs.size(); ++i) {
        const PlannedRun& r = runs[i];
        // These are the options of the hidden worker subcommand; names and spelling must match
        // those in AddBalanceCommand.
        std::vector<std::string> args = {"balance", "worker",
                                         "--level", r.level,
                                         "--skill", platform::format::General(r.skill),
                                         "--seed",  std::to_string(r.seed),
                                         "--index", std::to_string(r.index)};
        if (!o.content.empty()) args.insert(args.end(), {"--content", o.content});
        if (o.gameSeconds > 0)
            args.insert(args.end(), {"--game-seconds", platform::format::General(o.gameSeconds)});
        if (const std::string f = FaultFor(o, r.seed); !f.empty())
            args.insert(args.end(), {"--fault", f});
        // The job's id is the position in this shard's list, which also indexes the results. It
        // need not equal the run's index in the sweep.
        jobs.push_back(WorkerPool::Job{static_cast<int>(i), std::move(args)});
    }

    const int workers = o.jobs > 0 ? o.jobs : platform::UsableCores();
    WorkerPool pool(self, workers, o.seconds);
    Progress progress(static_cast<int>(runs.size()), o.quiet);
    // Sized beforehand so that each result goes to its own slot: workers may finish in any order,
    // yet the results keep the order of the plan.
    std::vector<RunStats> results(runs.size());

    // Cleared before the handlers go in, so that a signal arriving right after them is not lost.
    g_Stop = 0;
    auto oldInt = std::signal(SIGINT, OnStopSignal);
    auto oldTerm = std::signal(SIGTERM, OnStopSignal);
    pool.Run(
        jobs,
        [&](const WorkerPool::Result& res) {
            const PlannedRun& planned = runs[static_cast<size_t>(res.id)];
            if (g_Stop) return;  // killed by the interruption: no result, and none is written
            std::optional<RunStats> stats;
            std::string why;
            // Success takes three things: a normal exit, code 0 and a line that reads back as
            // statistics. Whatever fails leaves its reason in `why` and no stats.
            if (res.end == WorkerPool::Result::End::Exited && res.code == 0) {
                const auto json = platform::JsonValue::Parse(res.out, &why);
                if (json) stats = RunStats::FromJson(*json, why);
                if (!stats) why = "worker output unreadable: " + why;
            } else {
                why = res.Describe(o.seconds);
            }
            // A failed run still gets an entry, with the end of the worker's error output, so the
            // results cover each planned run.
            if (!stats) {
                stats = RunStats::Failed(planned, why);
                stats->errorTail = res.errTail;
                progress.Message("balance: " + RunName(planned) + " failed: " + why);
            }
            // The plan's own values replace those read back, since the skill and seed have been
            // through text on the way. Wall time is measured by the pool, outside the worker.
            stats->planned = planned;
            stats->wallSeconds = res.wallSeconds;
            // Reads the stats before the next line moves them away.
            progress.Done(stats->outcome == "won", stats->failed());
            results[static_cast<size_t>(res.id)] = std::move(*stats);
        },
        [&] { progress.Tick(); }, &g_Stop);
    progress.Finish();
    // The handlers cover only the pool's run; from here on the earlier behaviour applies again.
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    // 130 is the shell's usual code for a program ended by SIGINT (128 + 2); SIGTERM gives the
    // same code here.
    if (g_Stop) return fail("interrupted; no results written", 130);

    if (!SweepFiles::Write(out, plan, shard, results, error)) return fail(error, 1);
    const Summary summary = Summary::Of(results);
    if (!o.quiet) {
        summary.PrintTable(std::cout);
        const double elapsed = progress.Elapsed();
        char line[256];
        std::snprintf(line, sizeof line,
                      "balance: %zu runs on %d workers in %.1f s (%.2f runs/s), %d failed; "
                      "results in %s\n",
                      runs.size(), workers, elapsed,
                      elapsed > 0 ? static_cast<double>(runs.size()) / elapsed : 0.0,
                      summary.failed, out.string().c_str());
        std::cout << line;
    }
    // Failed runs turn the exit code to 1 even though the results have been written.
    return summary.failed > 0 ? 1 : 0;
}

// Takes the folders in any order, but wants each of the N shards exactly once and all from the
// same sweep. Everything is read and checked before the output folder is touched.
int Merge(const MergeOptions& o) {
    auto fail = [](const std::string& line, int code) {
        std::cerr << "balance merge: " << line << '\n';
        return code;
    };
    if (o.dirs.empty()) return fail("give the shard folders to merge", kUsage);
    std::string error;
    std::optional<SweepFiles::Manifest> first;
    std::vector<RunStats> all;
    std::vector<int> seen;
    for (const std::string& dir : o.dirs) {
        auto m = SweepFiles::ReadManifest(dir, error);
        if (!m) return fail(error, 1);
        if (!first) {
            // The first folder sets the sweep and the number of shards that the others must agree
            // with.
            first = m;
            seen.assign(static_cast<size_t>(m->shard.n), 0);
        } else if (!(m->identity == first->identity) || m->shard.n != first->shard.n) {
            return fail(dir + " is a shard of another sweep than " + o.dirs.front(), 1);
        }
        // Shards count from 1, the vector from 0. The increment yields the old count, so a second
        // visit to a shard is what trips the test.
        if (seen[static_cast<size_t>(m->shard.k - 1)]++)
            return fail("shard " + std::to_string(m->shard.k) + "/" + std::to_string(m->shard.n) +
                            " is given twice",
                        1);
        auto runs = SweepFiles::ReadRuns(dir, error);
        if (!runs) return fail(error, 1);
        // The shard must hold exactly its own runs.
        const std::vector<PlannedRun> expected = m->plan.Runs(m->shard);
        // The sizes are compared first, so the loop can index both lists with one counter; it
        // stops at the first difference. Skills are compared exactly, so they must survive being
        // written and read back.
        bool match = runs->size() == expected.size();
        for (size_t i = 0; match && i < expected.size(); ++i) {
            const PlannedRun& a = expected[i];
            const PlannedRun& b = (*runs)[i].planned;
            match =
                a.index == b.index && a.level == b.level && a.skill == b.skill && a.seed == b.seed;
        }
        if (!match) return fail(dir + " does not hold the runs of its shard", 1);
        all.insert(all.end(), std::make_move_iterator(runs->begin()),
                   std::make_move_iterator(runs->end()));
    }
    // Finds gaps: given only 1/3 and 3/3, slot 1 is still 0 and the message names shard 2/3.
    for (size_t k = 0; k < seen.size(); ++k)
        if (!seen[k])
            return fail("shard " + std::to_string(k + 1) + "/" + std::to_string(seen.size()) +
                            " is missing",
                        1);
    // The runs were appended folder by folder; sorting by index restores the order of the whole
    // sweep, whatever the order of the arguments.
    std::sort(all.begin(), all.end(), [](const RunStats& a, const RunStats& b) {
        return a.planned.index < b.planned.index;
    });
    if (o.out.empty()) return fail("give --out DIR", kUsage);
    // A default Shard stands for the whole sweep, so the merged folder is laid out like that of an
    // unsharded one.
    if (!SweepFiles::Prepare(o.out, first->plan, Shard{}, o.force, error))
        return fail(error, kUsage);
    if (!SweepFiles::Write(o.out, first->plan, Shard{}, all, error)) return fail(error, 1);
    const Summary summary = Summary::Of(all);
    if (!o.quiet) {
        summary.PrintTable(std::cout);
        std::cout << "balance merge: " << all.size() << " runs from " << o.dirs.size()
                  << " shards, " << summary.failed << " failed; results in " << o.out << '\n';
    }
    return summary.failed > 0 ? 1 : 0;
}

// Runs inside the child process. Standard output belongs to the JSON line, which the sweep parses,
// and errors go to standard error, of which the sweep keeps the tail.
int Worker(const WorkerOptions& o) {
    if (o.fault == "crash") std::abort();
    // pause returns after a handled signal, hence the loop. The process stays until the sweep's
    // wall time limit ends it.
    if (o.fault == "hang")
        for (;;)
            ::pause();
    PlayOptions play;
    play.level = o.level;
    play.pilot = "auto";
    play.skill = o.skill;
    play.seed = o.seed;
    play.content = o.content;
    play.seconds = o.gameSeconds;
    // A store of its own in memory: runs never share progress, scores or locks.
    play.freshStore = true;
    play.quiet = true;
    PlayResult result;
    // Takes the text of the play, which would otherwise mix with the JSON and make the output
    // unreadable to the sweep.
    std::ostringstream ignored;
    const int code = RunPlay(play, {}, ignored, std::cerr, &result);
    if (code != 0) return code;
    const PlannedRun planned{o.index, o.level, o.skill, o.seed};
    // Without the machine fields: the wall time and the error tail are known only to the sweep,
    // which adds them.
    std::cout << RunStats::FromPlay(planned, result).ToJson(false).Dump() << '\n' << std::flush;
    // The stream is tested after the flush, so a failed write becomes a nonzero code and the sweep
    // does not trust a cut line.
    return std::cout ? 0 : 1;
}

}  // namespace

}  // namespace app::balance

// Parsing happens after this function returns, so the option structs are shared pointers kept
// alive by the callbacks that capture them. `exitCode` is held by reference and must outlive the
// parse.
void AddBalanceCommand(CLI::App& root, int& exitCode) {
    using namespace app::balance;
    auto sweep = std::make_shared<SweepOptions>();
    CLI::App* cmd = root.add_subcommand(
        "balance", "Run a sweep of autopilot runs over levels, skills and seeds, and report");
    // No subcommand is the plain sweep; at most one of merge and worker may follow.
    cmd->require_subcommand(0, 1);
    // Not marked as required, because merge and worker are parsed through this command too and
    // have no use for it. Sweep checks for it instead.
    cmd->add_option("--level", sweep->levels, "Level to sweep, by its tag (repeat for more)");
    cmd->add_option("--skills", sweep->skills,
                    "Autopilot skills: a list (0.3,0.5) or A:B:STEP, each in 0..1");
    cmd->add_option("--seeds", sweep->seeds, "Seeds: a list (1,2,7) or A..B");
    cmd->add_option("--jobs", sweep->jobs,
                    "Worker processes (default: one per core this process may use)")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--out", sweep->out, "Folder of the results")->capture_default_str();
    cmd->add_option("--shard", sweep->shard, "Run only the K-th of N slices of the sweep (K/N)")
        ->capture_default_str();
    cmd->add_option("--seconds", sweep->seconds,
                    "Wall time a run may take before it is killed as hung")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cmd->add_option("--game-seconds", sweep->gameSeconds,
                    "Bound on each run's game time (default: the level's, 1800)")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--content", sweep->content, "Content root (default: the built-in content)");
    cmd->add_flag("--force", sweep->force, "Replace another sweep's results in --out");
    cmd->add_flag("--quiet", sweep->quiet, "Print nothing but errors");
    // Makes the runs of one seed crash or hang, so tests can show how the sweep copes.
    cmd->add_option("--inject-fault", sweep->faults)->group("");

    auto merge = std::make_shared<MergeOptions>();
    CLI::App* mergeCmd =
        cmd->add_subcommand("merge", "Merge the folders of a sweep's shards into one result");
    mergeCmd->add_option("dirs", merge->dirs, "Shard folders")->required();
    mergeCmd->add_option("--out", merge->out, "Folder of the merged results")->required();
    mergeCmd->add_flag("--force", merge->force, "Replace another sweep's results in --out");
    mergeCmd->add_flag("--quiet", merge->quiet, "Print nothing but errors");
    mergeCmd->callback([merge, &exitCode] { exitCode = Merge(*merge); });

    // One run of a sweep, started by the sweep itself: prints the run's statistics as JSON.
    auto worker = std::make_shared<WorkerOptions>();
    // An empty group keeps the subcommand out of the help text.
    CLI::App* workerCmd = cmd->add_subcommand("worker", "")->group("");
    workerCmd->add_option("--level", worker->level)->required();
    workerCmd->add_option("--skill", worker->skill)->required();
    workerCmd->add_option("--seed", worker->seed)->required();
    workerCmd->add_option("--index", worker->index);
    workerCmd->add_option("--content", worker->content);
    workerCmd->add_option("--game-seconds", worker->gameSeconds);
    workerCmd->add_option("--fault", worker->fault);
    workerCmd->callback([worker, &exitCode] { exitCode = Worker(*worker); });

    // The parser runs this callback even when a subcommand was given, so without the test a merge
    // or a worker would go on to start a sweep and overwrite the exit code.
    cmd->callback([cmd, mergeCmd, workerCmd, sweep, &exitCode] {
        if (mergeCmd->parsed() || workerCmd->parsed()) return;
        exitCode = Sweep(*sweep);
    });
}
