// The autopilot plays levels through the real program: a good player wins nova with towers it
// buys and dante against its boss, the same seed replays the same run, a poor player mostly
// loses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "support/Program.h"

namespace {

using gatehold::test::GateholdBinary;
using gatehold::test::ProcessResult;
using gatehold::test::ReadText;
using gatehold::test::RunProcess;
using gatehold::test::TempDir;

// One autopilot run of a level with a fresh store under `dir`; an empty skill is the default one.
ProcessResult PlayLevel(const std::string& level, const std::filesystem::path& dir,
                        const std::string& seed, const std::string& skill, bool record = false) {
    std::filesystem::remove_all(dir / "data");
    std::vector<std::string> args{"play",    "--level",    level,
                                  "--pilot", "auto",       "--seed",
                                  seed,      "--data-dir", (dir / "data").string()};
    if (!skill.empty()) args.insert(args.end(), {"--skill", skill});
    // A snapshot a second keeps the record small enough for a sanitizer build to write quickly.
    if (record)
        args.insert(args.end(),
                    {"--record", (dir / "run.jsonl").string(), "--snapshot-every", "72"});
    return RunProcess(GateholdBinary(), args);
}

ProcessResult PlayNova(const std::filesystem::path& dir, const std::string& seed,
                       const std::string& skill, bool record = false) {
    return PlayLevel("nova", dir, seed, skill, record);
}

// The number after `label` in the report, or -1.
int Count(const std::string& out, const std::string& label) {
    const size_t at = out.find(label);
    int n = -1;
    if (at != std::string::npos) std::sscanf(out.c_str() + at + label.size(), "%d", &n);
    return n;
}

TEST(AutoPilotPlayTest, WinsNovaAtTheDefaultSkillAndTheSameSeedReplaysTheSameRecord) {
    // Both runs use the same paths (they are part of the recorded command line), each with a
    // fresh store.
    TempDir dir;
    const ProcessResult first = PlayNova(dir.path(), "1", "", true);
    const std::string rec1 = ReadText(dir.path() / "run.jsonl");
    const ProcessResult second = PlayNova(dir.path(), "1", "", true);
    const std::string rec2 = ReadText(dir.path() / "run.jsonl");

    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("outcome won"), std::string::npos) << first.out;
    // It fought with the bow: every wave was cleared by its arrows, none reached the gate
    // unopposed.
    EXPECT_EQ(first.out.find("projectiles launched 0,"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("killed 0,"), std::string::npos) << first.out;
    // It bought towers through the menus, evolved them, and they killed.
    int built = 0, evolved = 0, upgraded = 0, kills = 0;
    float spent = 0;
    const size_t towers = first.out.find("towers: built ");
    ASSERT_NE(towers, std::string::npos) << first.out;
    ASSERT_EQ(std::sscanf(first.out.c_str() + towers,
                          "towers: built %d, evolved %d, upgraded %d, money spent %f, kills %d",
                          &built, &evolved, &upgraded, &spent, &kills),
              5)
        << first.out;
    EXPECT_GE(built, 4);
    EXPECT_GE(evolved, 2);
    EXPECT_GT(spent, 0);
    EXPECT_GT(kills, 0);
    // It bought a gun at a swap point and shot with the guns on its body.
    int bought = 0, bowKills = 0, rounds = 0, gunKills = 0;
    const size_t armoury = first.out.find("autopilot armoury: ");
    ASSERT_NE(armoury, std::string::npos) << first.out;
    ASSERT_EQ(std::sscanf(first.out.c_str() + armoury,
                          "autopilot armoury: guns bought %d, bow %d kills, gun %d rounds %d kills",
                          &bought, &bowKills, &rounds, &gunKills),
              4)
        << first.out;
    EXPECT_GE(bought, 1);
    EXPECT_GT(rounds, 0);
    EXPECT_GT(gunKills, 0);
    EXPECT_GT(bowKills, 0);
    EXPECT_NE(rec1.find("\"outcome\":\"won\""), std::string::npos);
    EXPECT_EQ(second.out, first.out);
    EXPECT_TRUE(rec1 == rec2) << "same content, seed and input: the same record";
}

TEST(AutoPilotPlayTest, ItUsesTheSettingsMenuAndTakingTheHeadsetOffPausesTheGame) {
    TempDir dir;
    const ProcessResult run =
        RunProcess(GateholdBinary(),
                   {"play", "--level", "nova", "--pilot", "auto", "--seconds", "40",
                    "--headset-off", "30:1.5", "--data-dir", (dir.path() / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Once for its list of settings at the start, once for the headset; game time stood still.
    int pauses = 0, clicks = 0;
    float real = 0, game = -1;
    const size_t line = run.out.find("paused ");
    ASSERT_NE(line, std::string::npos) << run.out;
    ASSERT_EQ(std::sscanf(run.out.c_str() + line,
                          "paused %d times for %f s; game time meanwhile +%f s; settings clicks %d",
                          &pauses, &real, &game, &clicks),
              4)
        << run.out;
    EXPECT_EQ(pauses, 2);
    EXPECT_GT(real, 1.5f);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(clicks, 9) << "eight on its list, then Resume after the headset";
    // As far in game time as a run that never pauses (whose last frame passes 40 s).
    EXPECT_NE(run.out.find("40.01 s of game time"), std::string::npos) << run.out;
}

TEST(AutoPilotPlayTest, WinsDanteAgainstItsBossAndTheSameSeedReplaysTheSameRecord) {
    TempDir dir;
    const ProcessResult first = PlayLevel("dante", dir.path(), "1", "", true);
    const std::string rec1 = ReadText(dir.path() / "run.jsonl");
    const ProcessResult second = PlayLevel("dante", dir.path(), "1", "", true);
    const std::string rec2 = ReadText(dir.path() / "run.jsonl");

    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("outcome won"), std::string::npos) << first.out;
    // It took the boss on: weak points shot while the blow was charging, and the ultimate's
    // weapons fired in both hands.
    EXPECT_GE(Count(first.out, "weak points broken "), 1) << first.out;
    EXPECT_GE(Count(first.out, "ultimates: used "), 1) << first.out;
    EXPECT_NE(first.out.find("Ultimate "), std::string::npos) << "kills by the ultimate\n"
                                                              << first.out;
    EXPECT_EQ(second.out, first.out);
    EXPECT_TRUE(rec1 == rec2) << "same content, seed and input: the same record";
}

TEST(AutoPilotPlayTest, APoorPlayerLosesMoreThanItWins) {
    const std::vector<std::string> seeds{"1", "2", "3", "4"};
    std::vector<TempDir> dirs(seeds.size());
    std::vector<std::future<ProcessResult>> runs;
    // Separate processes: run them side by side.
    for (size_t i = 0; i < seeds.size(); ++i)
        runs.push_back(std::async(std::launch::async,
                                  [&, i] { return PlayNova(dirs[i].path(), seeds[i], "0.1"); }));
    int won = 0, lost = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const ProcessResult r = runs[i].get();
        ASSERT_EQ(r.exitCode, 0) << "seed " << seeds[i] << ": " << r.err;
        if (r.out.find("outcome won") != std::string::npos) ++won;
        if (r.out.find("outcome lost") != std::string::npos) ++lost;
    }
    EXPECT_GT(lost, won);
}

}  // namespace
