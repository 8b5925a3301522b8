// The armoury through the real program: the loot machine's fill, draws and skin choices persist
// from one run of the program to the next, development actions fire at their times, and the
// content check reports faulty guns, dispensers and skin lists at their pointers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/DebugActions.h"
#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace {

using gatehold::test::GateholdBinary;
using gatehold::test::RunProcess;
using gatehold::test::TempDir;

struct Prefs {
    std::string data;
    std::string Get(const std::string& key) const {
        auto r = RunProcess(GateholdBinary(), {"prefs", "--data-dir", data, "get", key});
        return r.exitCode == 0 ? r.out : "";
    }
    int Unlocked() const {
        auto r = RunProcess(GateholdBinary(), {"prefs", "--data-dir", data, "list"});
        int n = 0;
        for (const char* key : {"bowHunter1\t", "bowHunter2\t", "bowWarden1\t", "gunPistol1\t",
                                "gunPistol2\t", "machinegunGatling1\t", "hubStatue1\t"})
            if (r.out.find(std::string(key) + "int\t1") != std::string::npos) ++n;
        return n;
    }
};

TEST(ArmouryProgramTest, LootFillsAndWonSkinsPersistFromOneRunToTheNext) {
    TempDir dir;
    const Prefs prefs{(dir.path() / "data").string()};
    ASSERT_EQ(RunProcess(GateholdBinary(),
                         {"prefs", "--data-dir", prefs.data, "set", "Credits", "int", "2500"})
                  .exitCode,
              0);
    auto visit = [&] {
        // The machine's development action presses its button a second into the hub.
        auto r = RunProcess(GateholdBinary(),
                            {"play", "--scene", "HUB_01", "--pilot", "none", "--seconds", "9",
                             "--data-dir", prefs.data, "--debug-action", "loot_fill@1"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    visit();
    EXPECT_EQ(prefs.Get("Credits"), "1500\n");
    EXPECT_EQ(prefs.Get("LootCredits"), "0\n");
    EXPECT_EQ(prefs.Unlocked(), 1);
    visit();
    EXPECT_EQ(prefs.Get("Credits"), "500\n");
    EXPECT_EQ(prefs.Unlocked(), 2);
    visit();  // 500 of 1000: a partial fill, kept for the next visit
    EXPECT_EQ(prefs.Get("Credits"), "0\n");
    EXPECT_EQ(prefs.Get("LootCredits"), "500\n");
    EXPECT_EQ(prefs.Unlocked(), 2);
    // The selectors stored the choice every weapon made later reads.
    EXPECT_EQ(prefs.Get("gunmodel"), "0\n");
    EXPECT_EQ(prefs.Get("guntexture"), "0\n");
}

TEST(ArmouryProgramTest, DebugActionsNeedANameAndATime) {
    EXPECT_EQ(RunProcess(GateholdBinary(), {"play", "--debug-action", "explode_cones"}).exitCode,
              2);
    EXPECT_EQ(RunProcess(GateholdBinary(), {"play", "--debug-action", "@3"}).exitCode, 2);
    EXPECT_EQ(RunProcess(GateholdBinary(), {"play", "--debug-action", "x@-1"}).exitCode, 2);
    const std::optional<app::DebugAction> a = app::DebugAction::Parse("explode_cones@30.5");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->name, "explode_cones");
    EXPECT_FLOAT_EQ(a->seconds, 30.5f);
    EXPECT_FALSE(app::DebugAction::Parse("a@1x").has_value());
}

TEST(ArmouryProgramTest, TheCheckReportsFaultyGunsDispensersAndSkinLists) {
    TempDir dir;
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, dir.path(),
                          std::filesystem::copy_options::recursive);
    std::ofstream(dir.path() / "prefabs/weapons/broken_gun.json")
        << R"({ "name": "BrokenGun", "components": [ { "type": "BulletShooter", "m_MaxAmmo": 0 } ] })";
    std::ofstream(dir.path() / "prefabs/weapons/broken_dispenser.json")
        << R"({ "name": "Broken", "components": [ { "type": "Distributor" } ] })";
    // The good one hands out a pool the shipped content declares (naming none is an error too).
    std::ofstream(dir.path() / "prefabs/weapons/good_dispenser.json")
        << R"({ "name": "Good", "components": [ { "type": "Distributor", "m_MainSocket": "Sockets",
              "m_PoolObject": "Bullet" } ], "children": [ { "name": "Sockets" } ] })";
    std::ofstream(dir.path() / "records/skins/broken.json")
        << R"({ "type": "SkinList", "Skinnable": "gun", "m_Models": [ { "modelName": "Spare",
              "meshModel": "m", "modelSkins": [ { "textureName": "x", "isLock": false,
              "texture": "" } ] } ] })";
    auto r = RunProcess(GateholdBinary(), {"check", dir.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    for (const char* line :
         {"prefabs/weapons/broken_gun.json: /components/0: a gun needs at least one muzzle",
          "prefabs/weapons/broken_gun.json: /components/0/m_MaxAmmo: a magazine holds at least 1",
          "prefabs/weapons/broken_gun.json: /components/0: a gun needs \"m_Projectile\"",
          "prefabs/weapons/broken_dispenser.json: /components/0: a dispenser needs "
          "\"m_MainSocket\"",
          "records/skins/broken.json: /m_Models/0/modelSkins/0: names no texture"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("good_dispenser.json"), std::string::npos) << r.out;
}

}  // namespace
