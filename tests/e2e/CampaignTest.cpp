// The whole game through the real program: the autopilot plays from start-up through the intro,
// the tutorial (every step, ending in the hub) and the hub, launches and wins every level in turn,
// unlocking each next one, the same seed replays the same record, and the next start-up goes from
// the intro straight to the hub; killing the program at any moment, scene
// switches included, leaves a store that opens and keeps every level it completed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace {

using gatehold::test::GateholdBinary;
using gatehold::test::ProcessResult;
using gatehold::test::ReadText;
using gatehold::test::RunProcess;
using gatehold::test::SplitLines;
using gatehold::test::TempDir;

// The levels in the order the campaign plays them, with the key each win writes and the lock
// it opens (the last one opens none).
struct Level {
    const char* scene;
    const char* endlessKey;
    const char* unlocks;
};
const Level kLevels[] = {{"NOVA_01", "nova_EndlessUnlocked", "Locked_new_era"},
                         {"NEW_ERA_01", "new_era_EndlessUnlocked", "Locked_one"},
                         {"ONE_01", "one_EndlessUnlocked", "Locked_dante"},
                         {"DANTE_01", "dante_EndlessUnlocked", nullptr}};

std::vector<std::string> CampaignArgs(const std::filesystem::path& dir) {
    // A snapshot every 10 s keeps the record small enough for a sanitizer build.
    return {"play",
            "--campaign",
            "--pilot",
            "auto",
            "--seed",
            "1",
            "--data-dir",
            (dir / "data").string(),
            "--record",
            (dir / "run.jsonl").string(),
            "--snapshot-every",
            "720"};
}

std::map<std::string, std::string> Prefs(const std::filesystem::path& data, int* exitCode) {
    auto r = RunProcess(GateholdBinary(), {"prefs", "--data-dir", data.string(), "list"});
    *exitCode = r.exitCode;
    std::map<std::string, std::string> keys;
    for (const std::string& line : SplitLines(r.out)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) keys[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return keys;
}

// The record without its first line, which holds the command line (paths differ per run).
std::string WithoutRunLine(const std::string& record) {
    const size_t end = record.find('\n');
    return end == std::string::npos ? std::string() : record.substr(end + 1);
}

// The report without its header's store line (paths differ per run).
std::string WithoutStore(const std::string& report) {
    const size_t at = report.find(", store ");
    if (at == std::string::npos) return report;
    return report.substr(0, at) + report.substr(report.find('\n', at));
}

TEST(CampaignTest, TheAutopilotWinsEveryLevelInTurnAndTheSameSeedReplaysTheSameRecord) {
    TempDir a, b;
    auto first = std::async(std::launch::async,
                            [&] { return RunProcess(GateholdBinary(), CampaignArgs(a.path())); });
    const ProcessResult second = RunProcess(GateholdBinary(), CampaignArgs(b.path()));
    const ProcessResult run = first.get();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tutorial's wave is a visit too (left, not won), and the first level is restarted once
    // from the settings menu, then won; a level lost on the way is played again.
    int played = 0, won = 0, toWin = 0;
    const size_t end = run.out.find("game won: ");
    ASSERT_NE(end, std::string::npos) << run.out;
    ASSERT_EQ(std::sscanf(run.out.c_str() + end, "game won: %d levels played, %d won (%d to win)",
                          &played, &won, &toWin),
              3)
        << run.out;
    EXPECT_EQ(won, 4);
    EXPECT_EQ(toWin, 4);
    EXPECT_GE(played, 6) << run.out;
    // Every visit but the tutorial's and the restarted one ends a game with a result.
    const int games = played - 2;
    char prisoner[32];
    std::snprintf(prisoner, sizeof prisoner, "PRISONER %04d ", games);
    EXPECT_NE(run.out.find("level NOVA_01: left, score 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; game time meanwhile +0.00 s;"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tutorial: 13 steps, done\n  step Welcome: cleared at "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  step TeleportBack: cleared at "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  step Finish: cleared at "), std::string::npos) << run.out;
    const std::string record = ReadText(a.path() / "run.jsonl");
    // Start-up, the intro, the tutorial on the first run (its world and, beside it, its steps),
    // then the hub between levels; the game paused while the menu was open, in the first visit
    // of the first level.
    size_t at = 0;
    EXPECT_NE(record.find("\"event\":\"loaded\",\"scene\":\"TUTO_01\""), std::string::npos);
    auto active = [](const std::string& scene) {
        return "\"event\":\"active\",\"scene\":\"" + scene + "\"";
    };
    std::vector<std::string> order = {active("INTRO_01"),   active("TUTORIAL_01"),
                                      active("HUB_01"),     active("NOVA_01"),
                                      "\"type\":\"pause\"", "\"event\":\"off\""};
    for (const Level& l : kLevels) {
        order.push_back(active(l.scene));
        order.push_back(active("HUB_01"));
    }
    for (const std::string& line : order) {
        at = record.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " comes next";
    }
    for (const Level& l : kLevels)
        EXPECT_NE(run.out.find(std::string("level ") + l.scene + ": won"), std::string::npos)
            << run.out;
    // The boards as the player reads them in the hub at the end.
    EXPECT_NE(run.out.find(std::string("board HIGH SCORES\n  ") + prisoner), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("board LAST GAME\n  Arrows shot "), std::string::npos) << run.out;

    int code = 0;
    auto prefs = Prefs(a.path() / "data", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(prefs["TutorialDone"], "string\tYes");
    for (const Level& l : kLevels) {
        EXPECT_EQ(prefs[l.endlessKey], "int\t1") << l.scene;
        if (l.unlocks) {
            EXPECT_EQ(prefs[l.unlocks], "int\t0") << l.scene;
        }
    }
    EXPECT_EQ(prefs["PrisonerNB"], "int\t" + std::to_string(games));
    EXPECT_EQ(prefs["LastMap"], "string\tDANTE_01");

    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(WithoutStore(second.out), WithoutStore(run.out));
    EXPECT_TRUE(WithoutRunLine(ReadText(b.path() / "run.jsonl")) == WithoutRunLine(record))
        << "same content, seed and input: the same record";

    // The tutorial is done: the next start-up's intro leads to the hub.
    const ProcessResult next =
        RunProcess(GateholdBinary(),
                   {"play", "--pilot", "auto", "--seconds", "25", "--data-dir",
                    (a.path() / "data").string(), "--record", (a.path() / "next.jsonl").string()});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const std::string again = ReadText(a.path() / "next.jsonl");
    const size_t intro = again.find("\"event\":\"active\",\"scene\":\"INTRO_01\"");
    ASSERT_NE(intro, std::string::npos);
    EXPECT_NE(again.find("\"event\":\"active\",\"scene\":\"HUB_01\"", intro), std::string::npos);
    EXPECT_EQ(again.find("TUTORIAL_01"), std::string::npos);
}

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// Whether the record has a visit of `scene` that was won and whose scene then went.
bool LeftWon(const std::string& record, const std::string& scene) {
    const std::string active = "\"event\":\"active\",\"scene\":\"" + scene + "\"";
    const std::string unloaded = "\"event\":\"unloaded\",\"scene\":\"" + scene + "\"";
    for (size_t at = record.find(active); at != std::string::npos;
         at = record.find(active, at + 1)) {
        const size_t gone = record.find(unloaded, at);
        if (gone == std::string::npos) return false;
        const size_t level = record.find("\"type\":\"level\"", at);
        if (level < gone &&
            record.substr(level, record.find('\n', level) - level).find("\"event\":\"won\"") !=
                std::string::npos)
            return true;
    }
    return false;
}

TEST(CampaignTest, AKilledRunLeavesAStoreThatOpensAndKeepsEveryCompletedLevel) {
    // Killed at moments after a scene event of the record: the base's and the intro's loads, the
    // switches to the tutorial, the hub and the first level, and the way back from
    // it (the first level won, after the autopilot's restart), each a little later or right then.
    struct Kill {
        std::string after;  // a record line fragment
        double delay;       // s of wall time after it appears
        int nth = 1;        // its nth appearance
    };
    const std::vector<Kill> kills = {
        {"\"event\":\"loaded\",\"scene\":\"BASE\"", 0.0},
        {"\"event\":\"loaded\",\"scene\":\"INTRO_01\"", 0.05},
        {"\"event\":\"unloaded\",\"scene\":\"INTRO_01\"", 0.0},
        {"\"event\":\"loaded\",\"scene\":\"HUB_01\"", 0.02},
        {"\"event\":\"loaded\",\"scene\":\"NOVA_01\"", 0.0},
        {"\"event\":\"unloaded\",\"scene\":\"NOVA_01\"", 0.0, 2},
        {"\"event\":\"unloaded\",\"scene\":\"NOVA_01\"", 0.3, 2},
    };
    std::vector<TempDir> dirs(kills.size());
    std::vector<std::future<ProcessResult>> runs;
    for (size_t i = 0; i < kills.size(); ++i)
        runs.push_back(std::async(std::launch::async, [&, i] {
            const auto record = dirs[i].path() / "run.jsonl";
            return gatehold::test::RunProcessKilled(
                GateholdBinary(), CampaignArgs(dirs[i].path()),
                [&] { return Count(ReadText(record), kills[i].after) >= kills[i].nth; },
                kills[i].delay);
        }));
    int completed = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "killed " << kills[i].delay << " s after " << kills[i].after);
        runs[i].get();
        int code = 0;
        auto prefs = Prefs(dirs[i].path() / "data", &code);
        ASSERT_EQ(code, 0) << "the store opens";
        // A level whose scene went (its end sequence ran to the switch) kept its keys. The record
        // is written as the run goes, so it never claims more than happened.
        const std::string record = ReadText(dirs[i].path() / "run.jsonl");
        for (const Level& l : kLevels) {
            if (!LeftWon(record, l.scene)) continue;
            ++completed;
            EXPECT_EQ(prefs[l.endlessKey], "int\t1") << l.scene;
            if (l.unlocks) {
                EXPECT_EQ(prefs[l.unlocks], "int\t0") << l.scene;
            }
        }
        // Once the first-launch set-up is marked done, every lock it writes is there.
        if (prefs.count("FirstLaunchDone")) {
            for (const char* lock : {"Locked_nova", "Locked_new_era", "Locked_one", "Locked_dante"})
                EXPECT_EQ(prefs.count(lock), 1u) << lock;
        }
    }
    EXPECT_GT(completed, 0) << "some run was killed after a level it had completed";
}

}  // namespace
