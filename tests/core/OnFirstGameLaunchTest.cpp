/*
 * Checks that a first launch copies a list of default booleans into the save store and records the
 * game version as its marker. Later launches leave saved values alone unless Reset is set. Each
 * Launch call builds a new component over the same store, so repeated calls in one test act as
 * successive game starts.
 */
#include "core/Constant.h"
#include "core/OnFirstGameLaunch.h"
#include "core/SaveSystem.h"
#include "support/GameWorld.h"

using namespace platform;

namespace {

class OnFirstGameLaunchTest : public gatehold::test::GameWorldTest {
  protected:
    OnFirstGameLaunchTest() {
        engine().mutableSettings().version = "1.2.3";
        vars = std::make_shared<SavedVariables>();
        vars->BoolSetup.Add("nova", false);
        vars->BoolSetup.Add("new_era", true);
        vars->BoolSetup.Add("one", true);
    }
    void Launch(bool reset) {
        GameObject* go = Create("Launcher");
        // Awake would otherwise run inside AddComponent, before InitialVariables and Reset are
        // filled in.
        go->SetActive(false);
        auto* c = go->AddComponent<OnFirstGameLaunch>();
        c->InitialVariables = RecordRef<SavedVariables>(vars, "records/first_launch.json");
        c->Reset = reset;
        go->SetActive(true);  // Awake runs here
    }
    std::shared_ptr<SavedVariables> vars;
};

TEST_F(OnFirstGameLaunchTest, FirstLaunchSeedsEveryBooleanThenMarksTheVersion) {
    Launch(false);
    EXPECT_FALSE(SaveSystem::RequestBoolean("nova"));
    // The key is checked as well because a false result alone might not tell a stored false from
    // an absent entry.
    EXPECT_TRUE(store().HasKey("nova"));
    EXPECT_TRUE(SaveSystem::RequestBoolean("new_era"));
    EXPECT_TRUE(SaveSystem::RequestBoolean("one"));
    EXPECT_EQ(SaveSystem::RequestString(Constant::SAVESYSTEMKEY_FIRSTLAUNCHDONE), "1.2.3");
    EXPECT_FALSE(store().HasPendingChanges()) << "the marker is saved";
}

TEST_F(OnFirstGameLaunchTest, LaterLaunchesTouchNothingUnlessReset) {
    Launch(false);
    SaveSystem::SetBoolean("new_era", false);  // the player unlocked it
    Launch(false);
    EXPECT_FALSE(SaveSystem::RequestBoolean("new_era"));
    Launch(true);
    EXPECT_TRUE(SaveSystem::RequestBoolean("new_era")) << "Reset overwrites every listed boolean";
}

}  // namespace
