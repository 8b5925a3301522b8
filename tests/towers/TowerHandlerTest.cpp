// A tower build point on the shipped content: its menu in every state, building and landing,
// the four evolutions with their timings and unlocks, upgrades to the last level, refused
// purchases, the range display and the knock-out with its paused counter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Weapons/ArrowStorage.h"
#include "platform/anim/Animator.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Log.h"
#include "scoring/Wallet.h"
#include "support/Expect.h"
#include "towers/TowerHandler.h"
#include "towers/TowerWorld.h"

namespace gatehold::test {
namespace {

using namespace platform;

// Gives each test one unbuilt point and a raw pointer to its menu record. Tests that swap the
// point's record do so on copies and leave this one as it was loaded.
class TowerHandlerTest : public TowerWorld {
  protected:
    // One frame runs before the menu is read. A fatal failure in here makes the test framework
    // skip the test body, so tests may use both pointers without checking them.
    void SetUp() override {
        point = BuildPoint({5, 0.5f, 12});
        ASSERT_NE(point, nullptr);
        Frame();
        menu = point->m_MenuInfo.get();
        ASSERT_TRUE(menu && menu->IsComplete());
    }
    // Evolutions count from 0 in the order of the menu's lists. Level 0 holds the price of the
    // evolution itself, and levels from 1 up hold the prices of the later upgrades.
    int Cost(int evolution, int level = 0) const {
        return menu->m_TowersData[static_cast<size_t>(evolution)]
            ->m_TowerUpgrades[static_cast<size_t>(level)]
            .cost;
    }
    // Builds the plain tower and lets it land.
    void BuildAndLand() {
        // Exactly the price is set, so the wallet is empty afterwards and a test must set the
        // money it needs. The extra 0.05 s carries the run past the end of the landing. A failed
        // assertion here leaves only this helper, not the calling test.
        SetMoney(static_cast<float>(point->m_FirstTowerBuyPrice));
        ASSERT_TRUE(point->BuildTower());
        RunFor(TowerHandler::kLandingTime + 0.05f);
        ASSERT_FALSE(point->m_AnimIsPlaying);
    }
    // A span does not own its entries, so tests ask again after changing the money or the state of
    // the point.
    std::span<const MenuInfo> Entries() { return point->GetMenuInfo(); }
    GameObject& Lander() { return *point->m_TowerAnimator->gameObject(); }

    TowerHandler* point = nullptr;
    const TowersMenuInfo* menu = nullptr;
};

// The menu's shape while the point is landing, evolving or knocked out: one entry that counts as
// valid but has no text, no sprite and no delegate, so there is nothing to confirm.
bool IsDefaultEntry(std::span<const MenuInfo> e) {
    return e.size() == 1 && e[0].isValid && e[0].m_Info.empty() && e[0].m_Sprite.empty() &&
           !e[0].m_ConfirmDelegate;
}

// Tries the purchase one coin short and then with the exact price, which pins the comparison at
// its border, and follows the tower through its landing to the evolution menu.
TEST_F(TowerHandlerTest, BuildWithTheExactPriceThenLand) {
    const int price = point->m_FirstTowerBuyPrice;
    EXPECT_FALSE(Lander().activeSelf());
    auto e = Entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].m_Info, std::to_string(price));
    EXPECT_EQ(e[0].m_Sprite, menu->m_TowerCreationInfo.m_Sprite);
    EXPECT_FALSE(e[0].isValid);

    // Refused: nothing changes.
    SetMoney(static_cast<float>(price - 1));
    // The delegate is called although its entry was marked invalid: the purchase has to check the
    // money itself and not rely on the menu having done so.
    EXPECT_FALSE(e[0].m_ConfirmDelegate());
    EXPECT_EQ(Money(), price - 1);
    EXPECT_FALSE(point->m_TowerCreated);
    EXPECT_EQ(Stat("TurretsCreated"), 0);

    SetMoney(static_cast<float>(price));
    // Fetched again so that the validity reflects the new balance.
    e = Entries();
    EXPECT_TRUE(e[0].isValid);
    EXPECT_TRUE(e[0].m_ConfirmDelegate());
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Stat("TurretsCreated"), 1);
    EXPECT_EQ(Stat("VoidOneCreated"), 1);
    EXPECT_TRUE(Lander().activeSelf());
    EXPECT_EQ(Plays("TowerLanding"), 1);
    EXPECT_TRUE(point->m_SPawnFX->isPlaying());
    EXPECT_TRUE(point->m_MoneyMoneyMoney->isPlaying());

    // Landing: one empty entry, no highlight, no collider, for 3.2 s.
    RunFor(3.1f);
    EXPECT_TRUE(IsDefaultEntry(Entries()));
    EXPECT_FALSE(point->CanDisplayFeedback());
    EXPECT_FALSE(point->m_TowerCollider->enabled());
    // Now 3.25 s after the purchase, just past the 3.2 s landing. The two checks bracket its end
    // from both sides.
    RunFor(0.15f);
    EXPECT_TRUE(point->CanDisplayFeedback());
    EXPECT_TRUE(point->m_TowerCollider->enabled());

    // The plain tower: four evolutions, full overlays while unaffordable.
    SetMoney(static_cast<float>(Cost(2)));
    e = Entries();
    ASSERT_EQ(e.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // With the wallet at the price of evolution 2, that entry is affordable to the coin.
        // Dearer ones must be invalid with a fill of 1, and those at or below that price valid
        // with a fill of 0.
        EXPECT_EQ(e[i].m_Info, std::to_string(Cost(i)));
        EXPECT_EQ(e[i].m_Sprite, menu->m_towersInfo[static_cast<size_t>(i)].m_Sprite);
        EXPECT_EQ(e[i].isValid, Cost(i) <= Cost(2));
        EXPECT_EQ(e[i].m_FillValue, Cost(i) <= Cost(2) ? 0.0f : 1.0f);
    }
}

// Runs the same test for each evolution index from 0 to 3, each time in a new world.
class TowerEvolutionTest : public TowerHandlerTest, public ::testing::WithParamInterface<int> {};

// Follows one evolution along its timeline: the old tower spins out for 0.75 s, then the new one
// grows for 1.5 s, 2.25 s in total. The checks at 0.70, 0.80, 2.15 and 2.30 s sit on either side
// of those two moments. Afterwards the new tower is upgraded until no level is left.
TEST_P(TowerEvolutionTest, EvolveThenUpgradeToTheLastLevel) {
    const int i = GetParam();
    const char* kinds[] = {"TowerSlowCreated", "TowerPhasiqueCreated", "TowerSniperCreated",
                           "TowerCanonCreated"};
    BuildAndLand();
    TowerDefault* plain = point->m_CurrentTower.Get();
    // The arrow number is read from the template, because the new tower does not exist yet and the
    // arrow must be seen locked before the purchase.
    const int unlock = menu->m_TowerTemplates[static_cast<size_t>(i)]
                           ->GetComponentInChildren<TowerDefault>(true)
                           ->m_ArrowToUnlock;
    EXPECT_FALSE(Weapons::ArrowStorage::IsUnlocked(unlock));

    SetMoney(static_cast<float>(Cost(i) - 1));
    EXPECT_FALSE(Entries()[static_cast<size_t>(i)].m_ConfirmDelegate());
    EXPECT_EQ(Stat(kinds[i]), 0);
    SetMoney(static_cast<float>(Cost(i)));
    ASSERT_TRUE(Entries()[static_cast<size_t>(i)].m_ConfirmDelegate());
    // At the purchase: paid, counted, the arrow unlocked; the kind changes only at the end.
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Stat(kinds[i]), 1);
    // The first of two counts for this evolution; the second is seen once the new tower is in
    // place.
    EXPECT_EQ(Stat("TurretsUpgraded"), 1);
    EXPECT_TRUE(Weapons::ArrowStorage::IsUnlocked(unlock));
    EXPECT_TRUE(log().Contains("Evolving Tower To type : " + std::to_string(i), LogLevel::Info));
    EXPECT_TRUE(IsDefaultEntry(Entries()));

    RunFor(0.70f);
    EXPECT_TRUE(plain->gameObject()->activeSelf());
    RunFor(0.1f);  // the old tower's spin ended at 0.75 s
    EXPECT_FALSE(plain->gameObject()->activeSelf());
    RunFor(1.35f);  // 2.15 s
    EXPECT_EQ(point->m_TowerType, TowerTypes::VoidOne);
    EXPECT_TRUE(point->m_AnimIsPlaying);
    RunFor(0.15f);  // 2.3 s: the 1.5 s growth ended at 2.25 s
    // VoidOne, the plain tower, comes before the evolutions among the types, so evolution 0 ends
    // as type 1 and evolution 3 as type 4.
    EXPECT_EQ(point->m_TowerType, static_cast<TowerTypes>(i + 1));
    EXPECT_FALSE(point->m_AnimIsPlaying);
    TowerDefault* tower = point->m_CurrentTower.Get();
    // Only the address of the old tower is compared, so this does not depend on the object still
    // existing.
    ASSERT_NE(tower, plain);
    // The new tower must measure its range from the point's own centre, not from its growing and
    // scaled model.
    EXPECT_EQ(tower->m_RangePivot.Get(), point->m_RangeCenter.Get());
    EXPECT_FLOAT_EQ(tower->transform()->localScale().x, point->m_TowerScale);
    EXPECT_EQ(Stat("TurretsUpgraded"), 2);  // stored totals count two per evolution

    // Level by level: the entry's price, grey when unaffordable, "- Max -" at the last.
    const int levels = tower->m_TowerData->LevelCount();
    ASSERT_GE(levels, 2);
    // Level 0 came with the evolution, so buying starts at 1; with three levels the loop buys
    // levels 1 and 2. Each round is tried one coin short first and then with the exact cost, which
    // must leave the wallet at 0.
    for (int level = 1; level < levels; ++level) {
        const int cost = Cost(i, level);
        SetMoney(static_cast<float>(cost - 1));
        auto e = Entries();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].m_Info, std::to_string(cost) + "$");
        EXPECT_FALSE(e[0].isValid);
        EXPECT_EQ(e[0].m_Color, Color(0.5f, 0.5f, 0.5f, 1));
        SetMoney(static_cast<float>(cost));
        e = Entries();
        EXPECT_EQ(e[0].m_Color, tower->m_TowerData->m_TowerUIColor);
        ASSERT_TRUE(e[0].m_ConfirmDelegate());
        EXPECT_EQ(tower->m_CurrentLevel, level);
        EXPECT_EQ(Money(), 0);
    }
    SetMoney(1000);
    auto e = Entries();
    EXPECT_EQ(e[0].m_Info, "- Max -");
    EXPECT_FALSE(e[0].m_ConfirmDelegate);
    // The menu offers no delegate at the last level, but the upgrade can still be called directly.
    // It must refuse even with money at hand, and take none.
    EXPECT_FALSE(tower->OnUpgrade());
    EXPECT_EQ(tower->m_CurrentLevel, levels - 1);
    EXPECT_EQ(Money(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TowerEvolutionTest, ::testing::Values(0, 1, 2, 3));

// Covers an index below the range, the first one past the end and one far beyond. With 10000 in
// the wallet a refusal cannot come from a lack of money, and the three calls must leave exactly
// three errors in the log.
TEST_F(TowerHandlerTest, AnUnknownEvolutionIsRefusedBeforeAnythingIsRead) {
    BuildAndLand();
    SetMoney(10000);
    for (int bad : {-1, 4, 1000}) {
        EXPECT_FALSE(point->EvolveTower(bad));
        EXPECT_EQ(Money(), 10000);
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 3);
    EXPECT_TRUE(log().Contains("Unknown tower type", LogLevel::Error));
    EXPECT_EQ(Stat("TurretsUpgraded"), 0);
    EXPECT_FALSE(point->m_AnimIsPlaying);
}

// Works on copies of the menu record, so the loaded one stays intact, and swaps each broken copy
// into the point.
TEST_F(TowerHandlerTest, BadDataLeavesThePointInertWithOneWarningEach) {
    BuildAndLand();
    SetMoney(10000);
    // A menu whose lists disagree: no evolution offered, none bought.
    auto shorter = std::make_shared<TowersMenuInfo>(*menu);
    // One info entry fewer than before, while the templates and the upgrade data keep their
    // lengths.
    shorter->m_towersInfo.pop_back();
    point->m_MenuInfo = RecordRef<TowersMenuInfo>(shorter, "");
    // Warnings are counted from here, so earlier ones from loading or building do not disturb the
    // result.
    const int warnings = log().Count(LogLevel::Warning);
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(point->EvolveTower(0));
    // Two menu requests and one purchase met the same bad record, yet only one warning may be
    // logged; a menu polled repeatedly would otherwise flood the log.
    EXPECT_EQ(log().Count(LogLevel::Warning), warnings + 1);

    // A template without a tower, and a kind without levels: refused before paying.
    auto broken = std::make_shared<TowersMenuInfo>(*menu);
    broken->m_TowerTemplates[1] = Template(Create("NoTower"));
    broken->m_TowersData[2] = RecordRef<TowerUpgradeData>(std::make_shared<TowerUpgradeData>(), "");
    point->m_MenuInfo = RecordRef<TowersMenuInfo>(broken, "");
    EXPECT_FALSE(point->EvolveTower(1));
    EXPECT_FALSE(point->EvolveTower(2));
    EXPECT_FALSE(Entries()[2].isValid);
    EXPECT_EQ(Money(), 10000);
    EXPECT_EQ(Stat("TurretsUpgraded"), 0);
    // Two more than before, for the two broken kinds: the template without a tower and the data
    // without levels.
    EXPECT_EQ(log().Count(LogLevel::Warning), warnings + 3);

    // A tower without levels never fires and offers nothing to buy.
    TowerDefault* tower = point->m_CurrentTower.Get();
    // Here the data of a tower already standing is emptied. The half second of frames makes it run
    // without a level, so code that reads the current level must cope with there being none.
    tower->m_TowerData = RecordRef<TowerUpgradeData>(std::make_shared<TowerUpgradeData>(), "");
    RunFor(0.5f);
    EXPECT_EQ(tower->GetMenuInfo().m_Info, "- Max -");
    EXPECT_FALSE(tower->OnUpgrade());
    EXPECT_EQ(tower->GetTowerRange(), 0);
}

// Checks the feedback in three states: empty, landing and built. The range mesh belongs to a
// single frame's draws, so the feedback is asked for again after frames have run, and the draw is
// read before the next one.
TEST_F(TowerHandlerTest, PointedAtABuiltPointDrawsItsRangeAndAnEmptyPointLightsUp) {
    point->SetWorldFeedBack(true, true);
    EXPECT_TRUE(point->m_OnHoverDisplay->activeSelf());
    EXPECT_FALSE(point->m_OnShowDisplay->activeSelf());
    EXPECT_TRUE(Graphics::MeshDrawsThisFrame().empty());

    SetMoney(static_cast<float>(point->m_FirstTowerBuyPrice));
    point->BuildTower();
    point->SetWorldFeedBack(true, true);  // landing: nothing shows
    EXPECT_FALSE(point->m_OnHoverDisplay->activeSelf());
    EXPECT_TRUE(Graphics::MeshDrawsThisFrame().empty());
    RunFor(3.3f);
    point->SetWorldFeedBack(true, true);
    EXPECT_FALSE(point->m_OnHoverDisplay->activeSelf());
    EXPECT_TRUE(point->m_OnShowDisplay->activeSelf());
    ASSERT_EQ(Graphics::MeshDrawsThisFrame().size(), 1u);
    const MeshDraw& draw = Graphics::MeshDrawsThisFrame()[0];
    // The range becomes the scale on x and z, while the height stays 1.5: a range of 8 would give
    // (8, 1.5, 8). The mesh is placed 3 below the point.
    const float r = point->m_CurrentTower->GetTowerRange();
    EXPECT_EQ(draw.mesh, point->m_RangeMesh);
    ExpectNear(draw.position, point->transform()->position() - Vector3(0, 3, 0));
    ExpectNear(draw.scale, {r, 1.5f, r});
    EXPECT_EQ(draw.material.Get(), point->m_RangeMeshMat.get());
}

// Knocks the tower out for 2 s and shows that the time only counts down while an enemy is alive.
TEST_F(TowerHandlerTest, AKnockedOutTowerWaitsForEnemiesThenLandsAgain) {
    BuildAndLand();
    WarmAll();
    int reactivated = 0;
    point->OnReactivate.AddListener([&] { ++reactivated; });
    point->DeactivateTower(2);
    EXPECT_TRUE(point->IsDeactivated);
    EXPECT_FALSE(Lander().activeSelf());
    EXPECT_FALSE(point->m_TowerCollider->enabled());
    EXPECT_EQ(Plays("TowerKnockedOut"), 1);
    EXPECT_TRUE(IsDefaultEntry(Entries()));

    RunFor(5);  // no enemy alive: the counter stands still
    EXPECT_TRUE(point->IsDeactivated);
    // Five seconds, more than twice the knock-out, have gone by and the counter still holds its
    // full value.
    EXPECT_FLOAT_EQ(point->_deactivationCounter, 2);

    EnemyAt({0, 0, 0}, 100);  // alive, and out of the tower's reach
    // With an enemy alive, 1.9 s is just short of the 2 s and the next 0.15 s passes it. The enemy
    // starts 13 m from the point on the ground plane, as the offsets are 5 and 12.
    RunFor(1.9f);
    EXPECT_TRUE(point->IsDeactivated);
    RunFor(0.15f);
    EXPECT_FALSE(point->IsDeactivated);
    EXPECT_EQ(reactivated, 1);
    EXPECT_EQ(Plays("TowerBack"), 1);
    EXPECT_TRUE(Lander().activeSelf());
    EXPECT_TRUE(point->m_AnimIsPlaying);  // landing again
    // One landing from the first build and one from the return.
    EXPECT_EQ(Plays("TowerLanding"), 2);
}

}  // namespace
}  // namespace gatehold::test
