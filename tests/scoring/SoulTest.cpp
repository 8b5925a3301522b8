/*
 * Follows a soul from its pool through growth, rise and shot or timeout, back to the pool.
 * TakeSoul gives one that is still growing and GrownSoul one that can be hit; Shoot then stands in
 * for the arrow, with the bow or null as the launching weapon. A shot grants the bonus and shows
 * the text at once, while the soul itself pops on the next frame, so the tests step a frame
 * between the two sets of checks. Sounds and statistics keep adding up during a test and are
 * compared with a count taken beforehand.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SoulWorld.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Random.h"
#include "platform/scene/LayerMask.h"

using namespace platform;

namespace {

using gatehold::test::SoulWorld;

class SoulTest : public SoulWorld {
  protected:
    SoulTest() { WarmUp(); }
};

// One shot: the soul and the state before it, then the expected ammunition, money, charge, text
// and sound. An empty `loaded` means that no arrow may be loaded.
struct BonusCase {
    const char* name;
    BonusType bonus;
    int value;
    // Upper bound written into the soul's money entry for this case; it has no effect on the other
    // kinds.
    int moneyGain;
    float ultBefore;
    bool fromBow;
    std::optional<BonusType> loaded;
    float money;
    float ultAfter;
    const char* text;
    TextColor color;
    const char* popSound;
};

TEST_F(SoulTest, EachKindGrantsItsBonusShowsItsTextAndPopsBackIntoItsPool) {
    // Money is ten times the value, limited by moneyGain: 25 gives 250, cut to 200 under a bound
    // of 200 and paid in full under 300. The ult row goes from 97 by 5 to 102, which is held at
    // 100.
    const BonusCase cases[] = {
        {"sniper", BonusType::sniperArrow, 10, 200, 0, true, BonusType::sniperArrow, 0, 0,
         "X1 SNIPER", TextColor::Sniper, "SoulPopArrow"},
        {"explosive", BonusType::explosiveArrow, 10, 200, 0, true, BonusType::explosiveArrow, 0, 0,
         "X1 EXPLOSIVE", TextColor::Explo, "SoulPopArrow"},
        {"multi", BonusType::multiArrow, 10, 200, 0, true, BonusType::multiArrow, 0, 0, "X1 MULTI",
         TextColor::Orange, "SoulPopArrow"},
        {"phase", BonusType::phaseArrow, 10, 200, 0, true, BonusType::phaseArrow, 0, 0, "X1 PHASE",
         TextColor::Phase, "SoulPopArrow"},
        {"slow", BonusType::slowArrow, 10, 200, 0, true, BonusType::slowArrow, 0, 0, "X1 SLOW",
         TextColor::Slow, "SoulPopArrow"},
        // An arrow without a launching weapon (dropped from the hand) loads nothing.
        {"arrow without a weapon", BonusType::explosiveArrow, 10, 200, 0, false, std::nullopt, 0, 0,
         "X1 EXPLOSIVE", TextColor::Explo, "SoulPopArrow"},
        {"money above the bound", BonusType::money, 25, 200, 0, true, std::nullopt, 200, 0, "+200",
         TextColor::Blue, "SoulPopMoney"},
        {"money below the bound", BonusType::money, 25, 300, 0, true, std::nullopt, 250, 0, "+250",
         TextColor::Blue, "SoulPopMoney"},
        {"a popper's money soul", BonusType::money, 0, 200, 0, true, std::nullopt, 0, 0, "+0",
         TextColor::Blue, "SoulPopMoney"},
        {"ult clamped at full", BonusType::ult, 10, 200, 97, true, std::nullopt, 0, 100, "+5% ULT",
         TextColor::Blue, "SoulPopUlt"},
    };
    MakeScoring();
    Wallet* wallet = MakeWallet();
    MakeHud();
    gatehold::test::FakeUlt::Install();
    Frame();
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wallet, charge and ammunition are shared by all the cases, so each one starts from known
        // values.
        wallet->m_MoneyAmount() = 0;
        gatehold::test::FakeUlt::charge = c.ultBefore;
        ammo->loaded.clear();
        ASSERT_TRUE(ActiveTexts().empty());

        Enemy_Soul* soul = GrownSoul(c.value, c.bonus);
        ASSERT_NE(soul, nullptr);
        // The bound is changed on the copy just taken and before the shot, which is when it is
        // read. Every case writes it again, so a reused copy carries nothing over.
        for (BonusSoul& entry : soul->m_SoulTab)
            if (entry.m_bonusType == BonusType::money) entry.m_MoneyGain = c.moneyGain;
        const size_t pops = Plays(c.popSound);
        const int shot = GameplayStatistics::GetIntValue("SoulsShot");

        Shoot(soul, c.fromBow ? bow : nullptr);

        if (c.loaded)
            EXPECT_EQ(ammo->loaded, std::vector<BonusType>{*c.loaded});
        else
            EXPECT_TRUE(ammo->loaded.empty());
        EXPECT_EQ(Wallet::GetMoneyAmount(), c.money);
        EXPECT_EQ(gatehold::test::FakeUlt::charge, c.ultAfter);
        // The ult case ends at a full charge of 100, which is what brings up the marker that
        // MakeHud starts hidden.
        if (c.bonus == BonusType::ult) {
            EXPECT_TRUE(boltObject->activeSelf()) << "the display shows the full charge";
        }
        EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), shot + 1);
        EXPECT_EQ(Plays(c.popSound), pops + 1);
        auto texts = ActiveTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(TextOf(texts[0]), c.text);
        EXPECT_TRUE(ShowsColor(texts[0], c.color));
        EXPECT_TRUE(soul->gameObject()->activeSelf()) << "pops at the next frame";

        // Separates the shot from the pop: the grant and the text were checked with the soul still
        // active, its return to the pool is checked after this frame.
        Frame();
        EXPECT_FALSE(soul->gameObject()->activeSelf());
        EXPECT_EQ(soulPool->ActiveObjects(), 0);
        EXPECT_EQ(fxPool->ActiveObjects(), 1) << "a burst where it vanished";
        // Also lets the burst finish; the next case expects exactly one active burst and no text.
        RunFor(5);  // the text ends
    }
}

// The expected kinds are drawn first from a seeded generator, then the generator is seeded again
// for the souls. The two sequences match only if each soul draws once over the full table, so one
// extra random call in between would shift all later draws.
TEST_F(SoulTest, ARandomSoulDrawsAnyEntryOfItsTableAndShowsThatKindsLook) {
    const uint32_t seed = 11;
    const int draws = 70;
    // Taken only to copy the table and returned before seeding, so it cannot disturb the sequence.
    Enemy_Soul* probe = TakeSoul(0, BonusType::none);
    const std::vector<BonusSoul> table = probe->m_SoulTab;
    probe->gameObject()->SetActive(false);

    Random::InitState(seed);
    std::vector<BonusType> expected;
    // The upper bound is exclusive: with n entries the indices run from 0 to n - 1, so the last
    // entry can be drawn.
    for (int i = 0; i < draws; ++i)
        expected.push_back(
            table[static_cast<size_t>(Random::Range(0, static_cast<int>(table.size())))]
                .m_bonusType);

    Random::InitState(seed);
    std::map<BonusType, int> seen;
    for (int i = 0; i < draws; ++i) {
        Enemy_Soul* soul = TakeSoul(0, BonusType::random);
        ASSERT_EQ(soul->m_CurrentBonus, expected[static_cast<size_t>(i)]) << "draw " << i;
        ++seen[soul->m_CurrentBonus];
        int shown = 0;
        for (const BonusSoul& entry : soul->m_SoulTab)
            if (entry.m_model->activeSelf()) {
                ++shown;
                EXPECT_EQ(entry.m_bonusType, soul->m_CurrentBonus);
            }
        EXPECT_EQ(shown, 1);
        // The ring belongs to the kinds that give arrows. The lookup can be dereferenced because
        // the kind was drawn from this same table.
        const bool arrow = soul->GetBonusSoulData(soul->m_CurrentBonus)->m_NbArrow > 0;
        EXPECT_EQ(soul->m_Ring->activeSelf(), arrow);
        // Each soul goes back before the next draw, so 70 draws do not need 70 copies.
        soul->gameObject()->SetActive(false);
    }
    // Equal sizes require that no kind appears twice in the table and that this seed reaches each
    // entry within the 70 draws.
    EXPECT_EQ(seen.size(), table.size()) << "every entry, the last one included, can come";
}

TEST_F(SoulTest, AShotWhileGrowingIsIgnoredAndTheSoulKeepsRising) {
    Enemy_Soul* soul = TakeSoul(10, BonusType::explosiveArrow);
    Transform* t = soul->transform();
    EXPECT_EQ(t->localScale(), math::Zero);
    EXPECT_EQ(t->position(), source->position());
    EXPECT_FALSE(soul->m_CanBeHit);

    // Half a second falls inside the growth, as the scale strictly between 0 and 1 confirms, so
    // the shot below meets a soul that cannot be hit yet.
    RunFor(0.5f);
    EXPECT_GT(t->localScale().x, 0);
    EXPECT_LT(t->localScale().x, 1);
    // Height just before the ignored shot; a greater height one frame later shows that the rise
    // was not stopped.
    const float y = t->position().y;
    Shoot(soul, bow);
    EXPECT_TRUE(ammo->loaded.empty());
    EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), 0);
    EXPECT_TRUE(ActiveTexts().empty());
    Frame();
    EXPECT_TRUE(soul->gameObject()->activeSelf());
    EXPECT_GT(t->position().y, y) << "still rising";

    // Being hittable goes together with full size: the scale must be exactly one on the frame the
    // flag is first seen set.
    ASSERT_TRUE(RunUntil([&] { return soul->m_CanBeHit; }, 1));
    EXPECT_EQ(t->localScale(), math::One);
    Shoot(soul, bow);
    EXPECT_EQ(ammo->loaded, std::vector<BonusType>{BonusType::explosiveArrow});
}

TEST_F(SoulTest, TheArrowsLineTestSeesAGrownSoulUntilTheFirstArrowClaimsIt) {
    // The same three layers as the real arrow's mask in SoulArrowTest; leaving out Soul makes the
    // line pass through, as the second check shows.
    const int arrowMask = LayerMask::GetMask({"Ground", "Enemy", "Soul"});
    Enemy_Soul* soul = GrownSoul(10, BonusType::sniperArrow);
    EXPECT_TRUE(LineMeets(*soul, arrowMask));
    EXPECT_FALSE(LineMeets(*soul, LayerMask::GetMask({"Ground", "Enemy"})));
    Shoot(soul, bow);
    // A second arrow in the same physics step no longer meets it: one bonus only.
    EXPECT_FALSE(LineMeets(*soul, arrowMask));
    EXPECT_EQ(ammo->loaded.size(), 1u);
}

TEST_F(SoulTest, AnUnclaimedSoulRisesFiftyMetresInFifteenSecondsAndVanishesGrantingNothing) {
    Wallet* wallet = MakeWallet();
    const float t0 = Time::time();
    Enemy_Soul* soul = TakeSoul(25, BonusType::money);
    const float startY = soul->transform()->position().y;
    const size_t pops = Plays("SoulPopMoney");
    // Stops 0.1 s before the end of the rise, when the soul must still be active and below its
    // final height.
    RunFor(Enemy_Soul::kRiseTime - 0.1f);
    EXPECT_TRUE(soul->gameObject()->activeSelf());
    EXPECT_LT(soul->transform()->position().y, startY + 50);
    float vanished = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The time is recorded on the first frame that finds the soul inactive, which is as
            // exact as stepping by frames allows.
            if (soul->gameObject()->activeSelf()) return false;
            vanished = Time::time() - t0;
            return true;
        },
        1));
    // The soul vanishes one frame after the rise ends, about 0.014 s at 72 frames a second; the
    // tolerance is between three and four frames.
    EXPECT_NEAR(vanished, Enemy_Soul::kRiseTime + 1.0f / 72, 0.05f);
    EXPECT_FLOAT_EQ(soul->transform()->position().y, startY + 50);
    EXPECT_EQ(fxPool->ActiveObjects(), 1) << "a burst where it vanished";
    // The burst is shared with a shot soul, but the pop sound is not: the count has to stay as it
    // was.
    EXPECT_EQ(Plays("SoulPopMoney"), pops);
    EXPECT_EQ(wallet->m_MoneyAmount(), 0);
    EXPECT_TRUE(ActiveTexts().empty());
    EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), 0);
}

}  // namespace
