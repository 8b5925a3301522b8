// `gatehold play` tells the truth about a run: usage errors in one line, an interrupted run, a
// full disk, a won level that cannot leave, --expect, and a store that two runs cannot share.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

// Gives "" for text without lines, so a test can ask for a silent standard error by comparing with
// an empty string, as the cases of --expect do.
std::string LastLine(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    return lines.empty() ? std::string() : lines.back();
}

// Waits (in wall time) until `path` holds `text`; false after `seconds`.
bool WaitForText(const std::filesystem::path& path, const std::string& text, double seconds) {
    // The steady clock keeps the wait at its length even when the system time is changed
    // meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // The file is read afresh on each turn and the text may stand anywhere in it. A match
        // therefore says that the text has reached the file, not that the line around it is
        // complete.
        if (ReadText(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The file is not read again after the deadline, so text that arrives during the last 20 ms
    // pause counts as too late.
    return false;
}

// Standard error is compared whole, so a second line, such as a usage text after the message,
// fails a case just as a wrong word does.
TEST(PlayCommandTest, EachBadUseIsOneLineWithTheExitCodeOfBadUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The lines stand here without their line end, which the loop below adds. The numbers fail in
    // different ways: "-1" is out of range, "0.5x" has text after a valid number, "1.5" is no
    // whole number, and "nan" needs care because it compares false with both ends of a range.
    const std::vector<Case> cases = {
        {{"play", "--seconds", "-1"},
         "play: --seconds: '-1' is not a number above 0 and up to 10000000"},
        {{"play", "--skill", "nan"}, "play: --skill: 'nan' is not a number from 0 to 1"},
        {{"play", "--skill", "0.5x"}, "play: --skill: '0.5x' is not a number from 0 to 1"},
        {{"play", "--seed", "-1"}, "play: --seed: '-1' is not a whole number from 0 to 4294967295"},
        {{"play", "--snapshot-every", "1.5"},
         "play: --snapshot-every: '1.5' is not a whole number from 0 to 1000000"},
        {{"play", "--sed", "3"}, "play: unknown option --sed (did you mean \"--seed\"?)"},
        {{"play", "--pilot", "auot"},
         "play: --pilot: 'auot' is not one of auto, idle, none (did you mean \"auto\"?)"},
        {{"play", "--expect", "win"},
         "play: --expect: 'win' is not one of won, lost, timeout (did you mean \"won\"?)"},
        {{"play", "--fresh-store", "--data-dir", "x"}, "play: --data-dir excludes --fresh-store"},
        {{"play", "--level", "nvoa"},
         "play: no level tag 'nvoa' (levels: tuto, nova, new_era, one, dante) (did you mean "
         "\"nova\"?)"},
        {{"play", "--scene", "DEMOO"},
         "play: no scene named 'DEMOO' in the scene table (did you mean \"DEMO\"?)"},
        {{"plya"}, "gatehold: unknown command 'plya' (did you mean \"play\"?)"},
        {{"prefs", "lst"},
         "prefs: unknown action 'lst' (did you mean \"list\"?) (one of list, get, set, delete, "
         "reset, path)"},
    };
    std::vector<std::future<ProcessResult>> runs;
    // std::launch::async starts every process now instead of at its get(), so the cases overlap.
    // The lambda holds a reference into `cases`, which must not change or go away while the runs
    // last; it is declared before `runs` and so is destroyed after it.
    for (const Case& c : cases)
        runs.push_back(
            std::async(std::launch::async, [&c] { return RunProcess(GateholdBinary(), c.args); }));
    // Results are fetched in the order of starting, so index i names the same case in both vectors
    // whichever process ends first.
    for (size_t i = 0; i < cases.size(); ++i) {
        const ProcessResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, 2) << cases[i].line;
        EXPECT_EQ(r.err, cases[i].line + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(PlayCommandTest, OptionsThatDoNothingInThisRunAreWarnedAbout) {
    // Each useless option lacks its partner or meets its opposite: --skill has no --pilot auto,
    // --snapshot-every has no --record, and --stats comes with --quiet. Adding a partner here
    // would remove the warning it belongs to.
    const ProcessResult r = RunProcess(
        GateholdBinary(), {"play", "--scene", "DEMO", "--seconds", "0.1", "--skill", "0.5",
                           "--snapshot-every", "3", "--stats", "--quiet", "--fresh-store"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Comparing the whole text also fixes the order of the warnings and rules out further ones.
    // Together with exit code 0 it shows that a warning does not fail the run.
    EXPECT_EQ(r.err,
              "play: warning: --skill does nothing without --pilot auto\n"
              "play: warning: --snapshot-every does nothing without --record\n"
              "play: warning: --stats does nothing with --quiet\n");
}

TEST(PlayCommandTest, AnInterruptedRunReportsQuitsItsRecordAndSavesTheStore) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const auto record = dir.path() / "run.jsonl";
    // --mode is given on a new data dir so that the program has a key to take back when it is
    // interrupted; the check for EndlessActive below depends on this.
    ChildProcess run(GateholdBinary(), {"play", "--level", "nova", "--pilot", "auto", "--mode",
                                        "endless", "--data-dir", data.string(), "--record",
                                        record.string(), "--snapshot-every", "0"});
    // The signal has to land inside wave 1. Sent earlier, it could find no wave begun, and the
    // report would have no "wave 1 at" line marked as not cleared. The wait also needs record
    // lines to reach the file while the run goes on.
    ASSERT_TRUE(WaitForText(record, "\"type\":\"spawn\"", 120)) << "the first wave spawned";
    run.Signal(SIGINT);
    const ProcessResult r = run.Wait();
    // 130 is 128 + 2, the number of SIGINT, which is how shells report a program ended by that
    // signal. The report and the record's end line must still be written before the exit.
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_NE(r.out.find("\n  wave 1 at "), std::string::npos) << "the partial report: " << r.out;
    EXPECT_NE(r.out.find("(not cleared)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\noutcome quit, score "), std::string::npos) << r.out;
    // The pattern is anchored to the start of the last line, so nothing may follow the end line in
    // the record.
    EXPECT_TRUE(std::regex_search(LastLine(ReadText(record)),
                                  std::regex(R"(^\{"type":"end",.*"outcome":"quit","score":)")))
        << LastLine(ReadText(record));

    // The store was saved whole and let go: --mode's key is back as it was (absent), the first
    // launch's keys are there, and the next run may use it.
    const ProcessResult list =
        RunProcess(GateholdBinary(), {"prefs", "--data-dir", data.string(), "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("FirstLaunchDone\tstring\t"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("EndlessActive"), std::string::npos) << list.out;
    const ProcessResult again = RunProcess(
        GateholdBinary(),
        {"play", "--scene", "DEMO", "--seconds", "0.1", "--quiet", "--data-dir", data.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
}

// /dev/full can be opened like a normal file but fails each write with "No space left on device".
// The program must therefore notice errors of writing, not just of opening, on each of its three
// outputs.
TEST(PlayCommandTest, AFullDiskIsAnErrorOnTheRecordTheReportAndStandardOutput) {
    TempDir dir;
    const std::vector<std::string> demo = {"play",      "--scene", "DEMO",
                                           "--seconds", "1",       "--fresh-store"};
    // Works on a copy of `demo`, so the extra options of one run do not carry over to the next,
    // and the last run can use `demo` as it is.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = demo;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const ProcessResult record = RunProcess(GateholdBinary(), with({"--record", "/dev/full"}));
    EXPECT_EQ(record.exitCode, 1);
    // Just the last line is compared, which leaves room for other messages before it.
    EXPECT_EQ(LastLine(record.err),
              "play: cannot write the run record /dev/full: No space left on device");
    const ProcessResult json = RunProcess(GateholdBinary(), with({"--report-json", "/dev/full"}));
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(LastLine(json.err),
              "play: cannot write the report /dev/full: No space left on device");
    // Here the device takes the place of the child's standard output, so the error can be seen on
    // standard error alone.
    ChildProcess out(GateholdBinary(), demo, "/dev/full");
    const ProcessResult r = out.Wait();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LastLine(r.err),
              "play: cannot write the report to standard output: No space left on device");
}

TEST(PlayCommandTest, ExpectFailsARunWithAnotherOutcome) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string errLine;  // the last line of standard error; "" for none
    };
    // Two outcomes are each expected once rightly and once wrongly: the idle pilot loses nova, and
    // a run bounded to 3 s without a pilot times out. A wrong guess gives exit code 1 and names
    // both outcomes.
    const std::vector<Case> cases = {
        {{"--pilot", "idle", "--expect", "lost"}, 0, ""},
        {{"--pilot", "idle", "--expect", "won"}, 1, "play: expected the outcome won, got lost"},
        {{"--pilot", "none", "--seconds", "3", "--expect", "timeout"}, 0, ""},
        {{"--pilot", "none", "--seconds", "3", "--expect", "lost"},
         1,
         "play: expected the outcome lost, got timeout"},
    };
    std::vector<std::future<ProcessResult>> runs;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"play", "--level", "nova", "--fresh-store", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // `args` is captured by value because it belongs to one turn of the loop and is gone while
        // the thread may still be using it.
        runs.push_back(
            std::async(std::launch::async, [args] { return RunProcess(GateholdBinary(), args); }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const ProcessResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, cases[i].exitCode) << i << ": " << r.err;
        EXPECT_EQ(LastLine(r.err), cases[i].errLine) << i;
    }
}

// One wave of two enemies that walk in: the idle pilot wins it at once.
constexpr const char* kOneWave = R"({
  "type": "WaveDefinitionNXT",
  "m_AvailableEnemies": ["Enemy_Small"],
  "m_EnemiesStats": [{ "Health": 10, "Speed": 4, "MoneyAmount": 0 }],
  "m_Waves": [
    { "m_Spawners": { "west": { "m_WavesRows": [{ "m_EnemiesInLine": [0, 0] }],
                                "m_inBetweenLinesDelays": [0] } } }
  ]
})";

// The two answers must not hide each other: standard output reports the win, while the exit code
// and standard error report that the level could not be left.
TEST(PlayCommandTest, AWonLevelThatCannotLeaveIsWonAndAnError) {
    TempDir dir;
    const auto content = dir.path() / "content";
    // The changes below go into a copy, since the other tests read the same content directory.
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program is started.
    std::ofstream(content / "records/waves/nova_waves.json") << kOneWave;
    // The director has nowhere to go after the win.
    const auto scene = content / "scenes/NOVA_01.json";
    std::string text = ReadText(scene);
    // Has to match the scene file to the letter, spaces included. The comma after the value is
    // part of it, so that the JSON stays valid once the member is cut out.
    const std::string transition = R"("m_TransitionScene": "records/scenes/hub_01.json",)";
    const size_t at = text.find(transition);
    // Stops the test when the scene no longer holds this text. Otherwise erase would get npos as
    // its position and throw.
    ASSERT_NE(at, std::string::npos);
    text.erase(at, transition.size());
    std::ofstream(scene) << text;

    // --expect won is met by this run, so exit code 1 can come from the end sequence alone and not
    // from a wrong outcome.
    const ProcessResult r =
        RunProcess(GateholdBinary(), {"play", "--content", content.string(), "--level", "nova",
                                      "--fresh-store", "--expect", "won"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\noutcome won at [0-9.]+ s, score 0\n")))
        << r.out;
    EXPECT_TRUE(std::regex_search(
        LastLine(r.err),
        std::regex(R"(^play: the level was won at [0-9.]+ s, but its end sequence did not )"
                   R"(leave it within 30 s$)")))
        << r.err;
}

// The order matters: the first run takes the store, a second run and a change of prefs are both
// refused, and after the first run has ended its results are read and the same change succeeds.
TEST(PlayCommandTest, TwoRunsOnOneStoreDoNotShareItTheSecondFailsAtOnce) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const auto record = dir.path() / "first.jsonl";
    ChildProcess first(GateholdBinary(),
                       {"play", "--level", "nova", "--pilot", "idle", "--data-dir", data.string(),
                        "--record", record.string(), "--snapshot-every", "0"});
    // Without this wait the second process could reach the store before the first one and the
    // roles would be swapped.
    ASSERT_TRUE(WaitForText(record, "\"type\":\"scene\"", 60)) << "the first run holds the store";
    // Taken before the second process starts, so its start-up counts towards the 20 s as well.
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult second =
        RunProcess(GateholdBinary(), {"play", "--level", "nova", "--data-dir", data.string()});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20))
        << "it failed at once, not after a run";
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(std::regex_search(
        second.err, std::regex("^play: cannot use the store .*/prefs\\.sqlite: it is in use by "
                               "another gatehold \\(pid [0-9]+\\)\n$")))
        << second.err;
    const ProcessResult set = RunProcess(
        GateholdBinary(), {"prefs", "--data-dir", data.string(), "set", "TpMode", "int", "1"});
    EXPECT_EQ(set.exitCode, 1) << "a change waits for no run either";
    EXPECT_NE(set.err.find("it is in use by another gatehold"), std::string::npos) << set.err;

    // Waiting here lets the first run play to its end and release the store; the checks below
    // would otherwise race with it.
    const ProcessResult done = first.Wait();
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.out.find("\noutcome lost at "), std::string::npos);
    // The first run's results are all there, and the store is free again.
    const ProcessResult list =
        RunProcess(GateholdBinary(), {"prefs", "--data-dir", data.string(), "list"});
    EXPECT_NE(list.out.find("PrisonerNB\tint\t1"), std::string::npos) << list.out;
    // Repeats the very command that was refused above, so the end of the first run is what makes
    // the difference.
    EXPECT_EQ(RunProcess(GateholdBinary(),
                         {"prefs", "--data-dir", data.string(), "set", "TpMode", "int", "1"})
                  .exitCode,
              0);
}

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

TEST(PlayCommandTest, ModeEndlessPlaysTheLevelEndlessAndPutsTheStoresChoiceBack) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const auto json = dir.path() / "report.json";
    // Writes 0 so that the store disagrees with --mode endless. The value must be 0 again at the
    // end, whereas the interrupted run above starts without the key and must end without it. A
    // failed write would make the last check meaningless, hence the assertion.
    ASSERT_EQ(RunProcess(GateholdBinary(),
                         {"prefs", "--data-dir", data, "set", "EndlessActive", "int", "0"})
                  .exitCode,
              0);
    const ProcessResult r = RunProcess(
        GateholdBinary(), {"play", "--level", "nova", "--pilot", "idle", "--mode", "endless",
                           "--data-dir", data, "--report-json", json.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(", mode endless\n"), std::string::npos) << r.out;
    const std::string report = ReadText(json);
    EXPECT_NE(report.find(R"("mode":"endless")"), std::string::npos);
    // The mode has to reach the wave itself and the choice of high score table, not just the
    // heading of the report.
    EXPECT_NE(report.find(R"("number":1,"endless":true,)"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("highScoreTable":"NOVA_01_HighScore_endless")"), std::string::npos);
    EXPECT_EQ(
        RunProcess(GateholdBinary(), {"prefs", "--data-dir", data, "get", "EndlessActive"}).out,
        "0\n");
}

}  // namespace
}  // namespace gatehold::test
