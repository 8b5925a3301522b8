// The autopilot's economy on the shipped rig and build point: it points its weapon hand at the
// point, reads the menu as drawn and confirms with the index trigger, so each purchase here is
// something it did with its hand.
#include <gtest/gtest.h>

#include <memory>

#include "app/AutoPilotEconomy.h"
#include "app/AutoPilotPlayer.h"
#include "core/GameplayStatistics.h"
#include "interaction/GenericMenuRadial.h"
#include "interaction/ShippedRig.h"
#include "platform/scene/Scene.h"
#include "scoring/Wallet.h"
#include "towers/TowerDefault.h"
#include "towers/TowerHandler.h"
#include "waves/WavesManagerTwo.h"

namespace gatehold::test {
namespace {

using namespace platform;

TEST(AutoPilotEconomySticks, EachSliceIsReachedFromTheMiddleOfItsSector) {
    for (int n = 1; n <= 6; ++n)
        for (int i = 0; i < n; ++i)
            for (float roll : {0.0f, 30.0f, 359.0f}) {
                const Vector2 stick = app::AutoPilotEconomy::StickFor(i, n, roll);
                float value = GenericMenuRadial::Bearing(stick) + roll;
                while (value > 360)
                    value -= 360;
                EXPECT_EQ(GenericMenuRadial::SliceAt(value, n), i)
                    << "slice " << i << " of " << n << ", roll " << roll;
                EXPECT_NEAR(std::hypot(stick.x, stick.y), app::AutoPilotEconomy::kStick, 1e-5);
            }
}

class AutoPilotEconomyTest : public ShippedRigTest {
  protected:
    void SetUp() override {
        ShippedRigTest::SetUp();
        WavesManagerTwo::m_LevelEnded = false;
        Scene* world = LoadWorld(R"({"objects": [
            {"name": "Managers", "components": [{"type": "PoolManager"}, {"type": "EnnemyManager"},
                                                {"type": "GameplayStatistics"}, {"type": "Wallet"}]},
            {"name": "Input", "components": [{"type": "ControllerInput"}]},
            {"name": "Storage", "components": [{"type": "ArrowStorage",
                "m_WeaponsProjectiles": ["records/projectiles/bow.json"]}]},
            {"name": "Finder", "components": [{"type": "TowerTargetFinder"}]},
            {"name": "Point", "prefab": "prefabs/towers/build_point.json",
             "position": [5, 0.5, 14]}]})");
        ASSERT_NE(world, nullptr);
        point = world->FindByPath("Point")->GetComponent<TowerHandler>();
        wallet = Wallet::Instance();
        pilot = std::make_unique<app::AutoPilotPlayer>(app::AutoPilotOptions{0.8f, 3});
        xr().SetSource(pilot.get());
    }
    void TearDown() override { xr().SetSource(&script); }

    TowerHandler* point = nullptr;
    Wallet* wallet = nullptr;
    std::unique_ptr<app::AutoPilotPlayer> pilot;
};

TEST_F(AutoPilotEconomyTest, ItLearnsAPriceItCannotPayThenBuildsEvolvesAndUpgradesByItsPlan) {
    const int price = point->m_FirstTowerBuyPrice;
    wallet->p_Money = static_cast<float>(price - 1);
    RunFor(8);  // it looks, finds the entry greyed and waits for the money
    EXPECT_FALSE(point->m_TowerCreated);
    EXPECT_EQ(wallet->p_Money, price - 1);
    EXPECT_EQ(pilot->Report().purchases, 0);

    wallet->p_Money = 5000;
    ASSERT_TRUE(RunUntil([&] { return point->m_TowerCreated; }, 10));
    // The plan's first evolution for the point nearest the gate, then its levels one by one.
    const auto kind = static_cast<TowerTypes>(app::AutoPilotEconomy::kPlanKinds[0] + 1);
    ASSERT_TRUE(RunUntil([&] { return point->m_TowerType == kind; }, 20));
    ASSERT_TRUE(RunUntil(
        [&] {
            const TowerDefault* t = point->m_CurrentTower.Get();
            return t && t->AtLastLevel() && !point->m_AnimIsPlaying;
        },
        30));
    float spent = static_cast<float>(price);
    const TowerUpgradeData& data = *point->m_CurrentTower->m_TowerData;
    for (const TowerUpgrade& level : data.m_TowerUpgrades)
        spent += static_cast<float>(level.cost);
    // Nothing left to buy: the stick rests and the menu is closed.
    RunFor(1);
    EXPECT_FALSE(right->m_GenericMenu->isOpen);
    EXPECT_EQ(wallet->p_Money, 5000 - spent);
    EXPECT_EQ(pilot->Report().purchases, 1 + data.LevelCount());
    EXPECT_EQ(GameplayStatistics::GetIntValue("TurretsCreated"), 1);
}

}  // namespace
}  // namespace gatehold::test
