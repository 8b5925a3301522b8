// Bad menu and selector data in a copy of the shipped content: `gatehold check` reports each
// (at run time the menu opens with what it has, the laser works undrawn and an empty selector
// warns).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(MenuCheckTest, AMissingStartPageAnUndrawnLaserAndASelectorWithoutButtonsAreReported) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(ReplaceInFile(root / "scenes/BASE.json",
                              R"("m_StartMenu": "SettingsMenu/Panel/Start",)", ""));
    ASSERT_TRUE(ReplaceInFile(root / "scenes/BASE.json",
                              R"("m_CooldownSound": "MenuCooldown",
                  "lineRenderer": "PlayerRig/RightHand/MenuPointer:LineRenderer")",
                              R"("m_CooldownSound": "MenuCooldown")"));
    // A button template; one selector holds an instance of it, the other only a label.
    Write(root / "prefabs/ui/holo_button.json",
          R"({"name": "Button", "components": [{"type": "BoxCollider", "isTrigger": true},
                                               {"type": "VRSimpleButton"}]})");
    Write(root / "prefabs/ui/selector_full.json",
          R"({"name": "Full", "components": [{"type": "Selector"}],
              "children": [{"name": "A", "prefab": "prefabs/ui/holo_button.json"}]})");
    Write(root / "prefabs/ui/selector_empty.json",
          R"({"name": "Empty", "components": [{"type": "Selector"}],
              "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");

    const auto run = RunProcess(GateholdBinary(), {"check", root.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    for (const char* expected : {
             "the menu has no m_StartMenu",
             "the pointer has no lineRenderer",
             "prefabs/ui/selector_empty.json: /components/0: a Selector without a VRSimpleButton",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    EXPECT_EQ(run.out.find("selector_full.json"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gatehold::test
