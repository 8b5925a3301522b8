// Bad scene-flow data in a copy of the shipped content: `gatehold check` reports each fault at
// its pointer (at run time the switch is refused and the current scene stays).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

TEST(SceneCheckTest, AMissingSceneAndALockKeyTheFirstLaunchNeverWritesAreReported) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(ReplaceInFile(root / "records/scenes/one_01.json", R"("ONE_01")", R"("ONE_02")"));
    ASSERT_TRUE(ReplaceInFile(root / "scenes/HUB_01.json", R"("m_LockKey": "Locked_one")",
                              R"("m_LockKey": "Locked_once")"));

    const auto run = RunProcess(GateholdBinary(), {"check", root.string()});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* expected : {
             "records/scenes/one_01.json: /m_Scene: no scene \"ONE_02\" in the scene table",
             "/m_LockKey: lock key \"Locked_once\" is not set by the first launch",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    EXPECT_EQ(run.out.find("Locked_new_era"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gatehold::test
