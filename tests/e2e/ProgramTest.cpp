// The real gatehold program on the real content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/GameWorld.h"
#include "support/Program.h"

namespace {

using gatehold::test::GateholdBinary;
using gatehold::test::ReadText;
using gatehold::test::RunProcess;
using gatehold::test::TempDir;

TEST(ProgramTest, HelpVersionAndBadUsage) {
    auto help = RunProcess(GateholdBinary(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("play"), std::string::npos);
    EXPECT_NE(help.out.find("check"), std::string::npos);
    EXPECT_NE(help.out.find("prefs"), std::string::npos);
    auto version = RunProcess(GateholdBinary(), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "gatehold 0.1.0\n");
    EXPECT_EQ(RunProcess(GateholdBinary(), {"frobnicate"}).exitCode, 2);
    // A bound on game time must be a finite number in (0, 1e7]: larger ones once ran out of
    // memory or overflowed the frame count.
    for (const char* seconds : {"-1", "0", "nan", "inf", "-inf", "1e9", "1e30", "1e400", "5x"}) {
        auto r = RunProcess(GateholdBinary(), {"play", "--seconds", seconds});
        EXPECT_EQ(r.exitCode, 2) << seconds << ": " << r.err;
        EXPECT_NE(r.err.find("--seconds"), std::string::npos) << seconds << ": " << r.err;
    }
}

TEST(ProgramTest, CheckPassesOnTheContentAndFailsPreciselyOnABrokenCopy) {
    auto ok = RunProcess(GateholdBinary(), {"check", GATEHOLD_CONTENT_DIR});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("content ok"), std::string::npos);

    TempDir dir;
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, dir.path(),
                          std::filesystem::copy_options::recursive);
    // An unknown field, a dangling template path and malformed JSON.
    std::ofstream(dir.path() / "prefabs/arrow.json") << R"({ "name": "Arrow", "tagg": "x" })";
    std::ofstream(dir.path() / "prefabs/blood_splat.json") << R"({ "name": )";
    auto bad = RunProcess(GateholdBinary(), {"check", dir.path().string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("prefabs/arrow.json: /tagg: "), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("prefabs/blood_splat.json: "), std::string::npos) << bad.out;
}

TEST(ProgramTest, PlayRunsTheDemoAndTheSameSeedGivesTheSameRecord) {
    TempDir dir;
    // Both runs use the same paths (they are part of the recorded command line), each with a
    // fresh store.
    auto run = [&](const std::string&) {
        std::filesystem::remove_all(dir.path() / "data");
        const auto record = dir.path() / "run.jsonl";
        auto r =
            RunProcess(GateholdBinary(),
                       {"play", "--scene", "DEMO", "--seconds", "4", "--seed", "7", "--data-dir",
                        (dir.path() / "data").string(), "--record", record.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return std::make_pair(r.out, ReadText(record));
    };
    const auto [out1, rec1] = run("a.jsonl");
    const auto [out2, rec2] = run("b.jsonl");
    EXPECT_NE(out1.find("scene DEMO:"), std::string::npos) << out1;
    EXPECT_NE(out1.find("pool Arrow: size 8"), std::string::npos) << out1;
    EXPECT_TRUE(rec1 == rec2) << "same content, seed and input: same record";
    EXPECT_EQ(rec1.rfind("{\"type\":\"run\"", 0), 0u);
    EXPECT_NE(rec1.find("\"type\":\"snapshot\""), std::string::npos);
    EXPECT_NE(rec1.find("{\"type\":\"end\""), std::string::npos);

    // The first launch seeded the level locks into the store of the data dir.
    auto list = RunProcess(GateholdBinary(),
                           {"prefs", "--data-dir", (dir.path() / "data").string(), "list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.out.find("Locked_nova\tint\t0"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("FirstLaunchDone\tstring\t0.1.0"), std::string::npos) << list.out;
}

}  // namespace

namespace {

TEST(ProgramTest, TheSpineArenaSpawnsAtBothSpawnersAndWalksTheNetwork) {
    TempDir dir;
    const auto record = dir.path() / "spine.jsonl";
    auto r = RunProcess(GateholdBinary(),
                        {"play", "--scene", "SPINE_TEST", "--seconds", "20", "--data-dir",
                         (dir.path() / "data").string(), "--record", record.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("spawners west east"), std::string::npos) << r.out;
    // Rows every 2 s from 1 s on; walkers need about 9 s for the 29 m of the network.
    int spawned = 0, reached = 0;
    const auto at = r.out.find("spine: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "spine: %d spawned, %d reached", &spawned, &reached),
              2);
    EXPECT_EQ(spawned, 30);
    EXPECT_GT(reached, 12);
    const std::string rec = ReadText(record);
    size_t sounds = 0;
    for (size_t p = rec.find("\"name\":\"EnemySpawn\""); p != std::string::npos;
         p = rec.find("\"name\":\"EnemySpawn\"", p + 1))
        ++sounds;
    EXPECT_EQ(sounds, 10u) << "one spawn sound per row";
}

}  // namespace
