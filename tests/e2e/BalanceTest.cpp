// `gatehold balance` through the real program: workers, shards and merge, faults, bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/GameWorld.h"
#include "support/Program.h"

namespace {

namespace fs = std::filesystem;
using gatehold::test::GateholdBinary;
using gatehold::test::ProcessResult;
using gatehold::test::ReadText;
using gatehold::test::RunProcess;
using gatehold::test::SplitLines;
using gatehold::test::TempDir;

// Short runs (a bound on game time) keep the sweeps quick; what they play is still the level.
const std::vector<std::string> kSweep = {
    "--level", "nova", "--skills", "0.4,0.9", "--seeds", "1..2", "--game-seconds", "12", "--quiet"};

// Takes args by value, so putting the subcommand in front leaves the caller's list alone.
ProcessResult Balance(std::vector<std::string> args, const std::vector<std::string>& more = {}) {
    args.insert(args.begin(), "balance");
    args.insert(args.end(), more.begin(), more.end());
    return RunProcess(GateholdBinary(), args);
}

// Returns an extended copy, which lets the tests build on kSweep and other base lists without
// changing them.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Looks at the names directly inside dir, not in subfolders. The directory must exist, as the
// iterator throws otherwise.
bool HasTemporaries(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

// Runs one sweep three ways, with one worker, with four, and as three merged shards, and expects
// the same result files each time. It then feeds merge sets of folders that do not make up a whole
// sweep.
TEST(BalanceTest, SameFilesWhateverTheWorkersAndShardsMergeIntoThem) {
    TempDir dir;
    const fs::path one = dir.path() / "one", four = dir.path() / "four";
    auto a = Balance(With(kSweep, {"--jobs", "1", "--out", one.string()}));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    auto b = Balance(With(kSweep, {"--jobs", "4", "--out", four.string()}));
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const std::string csv = ReadText(one / "runs.csv");
    const auto rows = SplitLines(csv);
    // A header and four runs: two skills times two seeds.
    ASSERT_EQ(rows.size(), 5u) << csv;
    EXPECT_EQ(rows[0].rfind("run,level,skill,seed,outcome,failure,waves,score,", 0), 0u);
    // Runs count from 0 with the seed changing fastest: 0.4/1, 0.4/2, 0.9/1, 0.9/2. Run 2 is
    // therefore skill 0.9 with seed 1, in row 3 after the header. rfind with position 0 tests for
    // a prefix.
    EXPECT_EQ(rows[3].rfind("2,nova,0.9,1,timeout,,", 0), 0u) << rows[3];
    // Compared byte for byte, so anything that varies with the worker count or finishing order
    // would break this. EXPECT_TRUE keeps a mismatch from printing whole files.
    for (const char* file : {"runs.csv", "summary.json", "report.html", "sweep.json"})
        EXPECT_TRUE(ReadText(one / file) == ReadText(four / file)) << file;
    EXPECT_EQ(SplitLines(ReadText(one / "runs.jsonl")).size(), 4u);
    EXPECT_FALSE(HasTemporaries(one));

    std::vector<std::string> shards;
    for (int k = 1; k <= 3; ++k) {
        const fs::path shard = dir.path() / ("shard-" + std::to_string(k));
        auto s = Balance(With(
            kSweep, {"--jobs", "2", "--shard", std::to_string(k) + "/3", "--out", shard.string()}));
        ASSERT_EQ(s.exitCode, 0) << s.err;
        // Four runs over three shards split 2, 1 and 1; the header adds one line to each, giving
        // 3, 2 and 2.
        EXPECT_EQ(SplitLines(ReadText(shard / "runs.csv")).size(), k == 1 ? 3u : 2u);
        shards.push_back(shard.string());
    }
    const fs::path merged = dir.path() / "merged";
    // Shards come in any order.
    auto m =
        Balance({"merge", shards[2], shards[0], shards[1], "--out", merged.string(), "--quiet"});
    ASSERT_EQ(m.exitCode, 0) << m.err;
    for (const char* file : {"runs.csv", "summary.json", "report.html", "sweep.json"})
        EXPECT_TRUE(ReadText(one / file) == ReadText(merged / file)) << file;

    struct Bad {
        std::vector<std::string> dirs;
        const char* says;
    };
    // One set lacks a shard, one repeats a shard, one mixes a shard with the unsharded folder, and
    // one names a folder that was never made.
    const Bad bad[] = {
        {{shards[0], shards[1]}, "shard 3/3 is missing"},
        {{shards[0], shards[0], shards[1]}, "shard 1/3 is given twice"},
        {{shards[0], one.string()}, "is a shard of another sweep"},
        {{shards[0], (dir.path() / "nothing").string()}, "holds no finished sweep"},
    };
    for (const Bad& c : bad) {
        std::vector<std::string> args = {"merge"};
        args.insert(args.end(), c.dirs.begin(), c.dirs.end());
        auto r = Balance(With(args, {"--out", (dir.path() / "bad").string()}));
        EXPECT_EQ(r.exitCode, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A refused merge must not even create its output folder. The cases share that path, so
        // one left behind would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir.path() / "bad")) << c.says;
    }
}

TEST(BalanceTest, ACrashingAndAHangingWorkerFailTheirRunsAndTheSweepGoesOn) {
    // The wall bound is far above what a 2 s run takes even under the sanitizers on a loaded
    // machine, so only the hanging worker meets it.
    TempDir dir;
    const fs::path out = dir.path() / "out";
    // Two bounds are at work: --game-seconds ends the healthy runs as timeouts, while --seconds is
    // the wall time after which a hanging worker is killed. The hang makes this test last about 30
    // s, and four jobs let the other runs proceed meanwhile.
    auto r = Balance({"--level", "nova", "--skills", "0.5", "--seeds", "1..4", "--game-seconds",
                      "2", "--seconds", "30", "--inject-fault", "crash@2", "--inject-fault",
                      "hang@3", "--jobs", "4", "--out", out.string()});
    // Failed runs turn the exit code to 1 although the sweep finishes and writes its files.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Run numbers start at 0 and seeds here at 1, so seed 2 is run 1.
    EXPECT_NE(r.err.find("run 1 (nova, skill 0.5, seed 2) failed: crashed (signal 6, SIGABRT)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("run 2 (nova, skill 0.5, seed 3) failed: hung (killed after 30 s of wall "
                         "time)"),
              std::string::npos)
        << r.err;
    const auto rows = SplitLines(ReadText(out / "runs.csv"));
    // Failed runs keep their rows, in run order, so there is still a header and four lines.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].rfind("0,nova,0.5,1,timeout,,", 0), 0u) << rows[1];
    // The failure text contains a comma and is quoted to stay one CSV field; the hung message
    // below has none and stands bare.
    EXPECT_EQ(rows[2].rfind("1,nova,0.5,2,failed,\"crashed (signal 6, SIGABRT)\",,", 0), 0u)
        << rows[2];
    EXPECT_EQ(rows[3].rfind("2,nova,0.5,3,failed,hung (killed after 30 s of wall time),,", 0), 0u)
        << rows[3];
    EXPECT_EQ(rows[4].rfind("3,nova,0.5,4,timeout,,", 0), 0u) << rows[4];
    const std::string summary = ReadText(out / "summary.json");
    EXPECT_NE(summary.find("\"failed\": 2"), std::string::npos) << summary;
    // Matches the line break and indentation too, so seed and failure must stay neighbours in the
    // summary's layout.
    EXPECT_NE(
        summary.find("\"seed\": 3,\n      \"failure\": \"hung (killed after 30 s of wall time)\""),
        std::string::npos)
        << summary;
    // Depends on the printed table's exact column widths and on the skill showing two decimals.
    EXPECT_NE(r.out.find("nova      0.50     4     0     2"), std::string::npos) << r.out;
    EXPECT_FALSE(HasTemporaries(out));
}

// Refused input exits with 2, unlike the 1 of a sweep with failed runs or a refused merge.
TEST(BalanceTest, BadInputIsRefusedInOneLineAndWritesNothing) {
    TempDir dir;
    const fs::path out = dir.path() / "out";
    std::ofstream(dir.path() / "file") << "not a folder";
    const std::string file = (dir.path() / "file").string();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<std::string> ok = {"--level", "nova", "--skills", "0.5", "--seeds", "1"};
    // Copies the valid arguments with one option's value swapped. It steps over option and value
    // pairs, so ok must keep an even length, and an option not in ok changes nothing.
    auto but = [&](const char* option, const char* value) {
        auto args = ok;
        for (size_t i = 0; i < args.size(); i += 2)
            if (args[i] == option) args[i + 1] = value;
        return args;
    };
    // Each case spoils one thing in an otherwise valid command, so the message can be tied to that
    // mistake. Ranges that run backwards, such as 9..2, count as empty.
    const Case cases[] = {
        {but("--level", "nowhere"), "balance: no level 'nowhere' (levels: "},
        {but("--skills", ""), "balance: --skills is empty"},
        {but("--skills", "0.9:0.3:0.1"), "balance: --skills: the range '0.9:0.3:0.1' is empty"},
        {but("--skills", "1.2"), "balance: --skills: skill 1.2 is outside 0..1"},
        {but("--seeds", "9..2"), "balance: --seeds: the range '9..2' is empty"},
        {With(ok, {"--shard", "5/4"}), "balance: --shard: '5/4' is not K/N with 1 <= K <= N"},
        {{"--skills", "0.5", "--seeds", "1"}, "balance: give at least one --level"},
        {With(ok, {"--out", file}), " is a file, not a folder"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        // The case that brings its own --out keeps it; the others share one path, which has to
        // stay absent from case to case.
        if (std::find(args.begin(), args.end(), "--out") == args.end())
            args.insert(args.end(), {"--out", out.string()});
        auto r = Balance(args);
        EXPECT_EQ(r.exitCode, 2) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.says;
    }

    // A folder that holds another sweep is refused unless forced; the same sweep may rerun.
    auto first = Balance(With(ok, {"--game-seconds", "1", "--quiet", "--out", out.string()}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto again = Balance(With(ok, {"--game-seconds", "1", "--quiet", "--out", out.string()}));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    const std::string before = ReadText(out / "runs.csv");
    auto other = Balance(With(but("--seeds", "2"), {"--game-seconds", "1", "--out", out.string()}));
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("holds the results of another sweep (--force replaces them)"),
              std::string::npos)
        << other.err;
    // The refusal must leave the earlier results byte for byte as they were.
    EXPECT_EQ(ReadText(out / "runs.csv"), before);
    auto forced = Balance(With(
        but("--seeds", "2"), {"--game-seconds", "1", "--quiet", "--force", "--out", out.string()}));
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    // The seed is a column of runs.csv, so replacing seed 1 by seed 2 is bound to change the file.
    EXPECT_NE(ReadText(out / "runs.csv"), before);
    // Result files of no known sweep are not overwritten either.
    fs::remove(out / "sweep.json");
    // With sweep.json gone, the runs.csv left behind can no longer be matched to a sweep, so the
    // command refuses instead of treating this as a rerun.
    auto foreign = Balance(With(ok, {"--game-seconds", "1", "--out", out.string()}));
    EXPECT_EQ(foreign.exitCode, 2);
    EXPECT_NE(foreign.err.find("holds a runs.csv of no known sweep"), std::string::npos)
        << foreign.err;
}

}  // namespace
