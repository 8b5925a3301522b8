// Bad scene-flow data in a copy of the shipped content: `gatehold check` reports each fault, at
// its pointer where the data has one (at run time the switch or the teleport is refused and the
// player stays where they are).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

TEST(SceneCheckTest, EachFaultOfTheSceneFlowAndTheTeleportPointsIsReported) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(ReplaceInFile(root / "records/scenes/one_01.json", R"("ONE_01")", R"("ONE_02")"));
    ASSERT_TRUE(ReplaceInFile(root / "scenes/HUB_01.json", R"("m_LockKey": "Locked_one")",
                              R"("m_LockKey": "Locked_once")"));
    // The new_era planet loses its loader; a teleport point of nova floats 3 m above the ground.
    ASSERT_TRUE(ReplaceInFile(root / "scenes/HUB_01.json", R"({
                  "type": "SimpleSceneLoading",
                  "m_LockKey": "Locked_new_era",
                  "m_AlwaysUnlocked": false,
                  "m_LockDisplay": "Carousel/Ring/NewEra/Locked",
                  "m_NameDisplay": "Carousel/Ring/NewEra/Name",
                  "m_DefaultScene": "records/scenes/new_era_01.json"
                },
)",
                              ""));
    ASSERT_TRUE(ReplaceInFile(
        root / "scenes/NOVA_01.json",
        R"("name": "TpEast", "prefab": "prefabs/level/teleport_point.json", "position": [6, 0, 1])",
        R"("name": "TpEast", "prefab": "prefabs/level/teleport_point.json", "position": [6, 3, 1])"));

    const auto run = RunProcess(GateholdBinary(), {"check", root.string()});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* expected : {
             "records/scenes/one_01.json: /m_Scene: no scene \"ONE_02\" in the scene table",
             "/m_LockKey: lock key \"Locked_once\" is not set by the first launch",
             "scenes/HUB_01.json: /: the carousel entry Carousel/Ring/NewEra has no "
             "SimpleSceneLoading",
             "scenes/NOVA_01.json: /: the teleport point TeleportPoints/TpEast is not on walkable "
             "ground",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    EXPECT_EQ(run.out.find("Locked_new_era"), std::string::npos) << run.out;
    // Only the faults made here: the other points and entries are sound.
    EXPECT_EQ(run.out.find("TpWest"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Carousel/Ring/Nova "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gatehold::test
