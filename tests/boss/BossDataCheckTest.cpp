// Bad boss and ultimate data in a copy of the shipped content: `gatehold check` reports each
// fault at the data it is about.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

TEST(BossDataCheckTest, EachFaultIsReportedAtItsData) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    const std::filesystem::path dante = root / "scenes/DANTE_01.json";
    const std::filesystem::path animator = root / "animators/boss.json";
    // Two heads and no left hand; a charge that never ends.
    ASSERT_TRUE(ReplaceInFile(dante, R"("m_Type": "HandLeft")", R"("m_Type": "Head")"));
    ASSERT_TRUE(
        ReplaceInFile(dante, R"("m_AttackChargingTime": 6)", R"("m_AttackChargingTime": 0)"));
    // The dead state renamed; the blow without the keyframe that knocks the tower out.
    ASSERT_TRUE(ReplaceInFile(animator, R"("name": "Dead")", R"("name": "Gone")"));
    ASSERT_TRUE(ReplaceInFile(animator, R"("to": "Dead")", R"("to": "Gone")"));
    ASSERT_TRUE(ReplaceInFile(animator, R"(, { "time": 0.55, "name": "HitTurret" })", ""));
    // nova's crossbow without its weapon.
    ASSERT_TRUE(ReplaceInFile(root / "scenes/NOVA_01.json",
                              R"("ultTemplate": "prefabs/ultimate/crossbow.json", )", ""));

    const auto run = RunProcess(GateholdBinary(), {"check", root.string()});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* expected : {
             "/m_AttackChargingTime: m_AttackChargingTime must be above 0",
             "/m_Animator: the boss's animator lacks the states Dead the fight waits for: the "
             "boss stays hidden",
             "/m_Animator: the boss's animator has no event keyframes HitTurret:",
             ": the boss has no weak point HandLeft: a charge that exposes it cannot be "
             "interrupted",
             "/m_Ults/1: the ultimate Crossbow has no weapon template",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

}  // namespace
}  // namespace gatehold::test
