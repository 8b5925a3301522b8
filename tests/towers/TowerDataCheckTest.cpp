// Bad tower and interaction-point data in a copy of the shipped content: `gatehold check`
// reports each fault at its pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

// Plants five faults and runs the check program once, so a check that stopped at its first finding
// would fail here.
TEST(TowerDataCheckTest, EachFaultIsReportedAtItsPointer) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(ReplaceInFile(root / "scenes/BASE.json", R"("m_SearchSteps": 50)",
                              R"("m_SearchSteps": 0)"));
    // Opening the stream truncates the shipped template, which leaves a name and no components.
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check starts.
    std::ofstream(root / "prefabs/towers/tower_canon.json") << R"({ "name": "TowerCanon" })";
    std::ofstream(root / "records/towers/sniper.json")
        << R"({ "type": "TowerUpgradeData", "m_TowerUpgrades": [] })";
    // The extra slow tower goes in behind the canon: the list grows to 5 entries while the canon
    // stays at index 3, where its missing TowerDefault is expected.
    ASSERT_TRUE(ReplaceInFile(
        root / "records/towers/towers_menu.json", R"("prefabs/towers/tower_canon.json")",
        R"("prefabs/towers/tower_canon.json", "prefabs/towers/tower_slow.json")"));
    // None of the edits refers to this new template, so the check has to find it by itself.
    std::ofstream(root / "prefabs/towers/bare_point.json")
        << R"({ "name": "Bare", "components": [{ "type": "TargetPoint" }] })";

    // Each expected text is looked for anywhere in the output, so the order of the reports does
    // not matter; a miss prints the whole output.
    const auto run = RunProcess(GateholdBinary(), {"check", root.string()});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* expected : {
             "/m_SearchSteps: m_SearchSteps must be at least 1",
             "records/towers/towers_menu.json: /m_TowerTemplates: m_TowerTemplates holds 5",
             "records/towers/towers_menu.json: /m_TowerTemplates/3: the template has no "
             "TowerDefault",
             "records/towers/sniper.json: /m_TowerUpgrades: no levels",
             "prefabs/towers/bare_point.json: /components/0: a TargetPoint without a "
             "TargetPointLogic",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

}  // namespace
}  // namespace gatehold::test
