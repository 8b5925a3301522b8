// Souls degrade instead of crashing: a kind missing from the table, missing managers or display,
// pools that answer nothing. The content check reports the tables that would need it.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SoulWorld.h"
#include "platform/scene/ContentCheck.h"

using namespace platform;
using gatehold::test::FakeUlt;

namespace {

// Each test takes away one thing a soul relies on and checks that the remaining steps of the shot
// still happen.
class SoulFaultTest : public gatehold::test::SoulWorld {
  protected:
    SoulFaultTest() { WarmUp(); }

    // Sums the sounds of all three families, so a pop sound of the wrong kind would be noticed
    // too.
    size_t PopSounds() {
        return Plays("SoulPopArrow") + Plays("SoulPopMoney") + Plays("SoulPopUlt");
    }
};

TEST_F(SoulFaultTest, AKindMissingFromTheTableGrantsNothingButTheSoulStillPopsWithAWarning) {
    FakeUlt::Install();
    MakeScoring();
    MakeHud();
    Frame();
    // This soul is taken only to reach its table. It goes back to the pool before the entry is
    // erased, and the next TakeSoul has to hand out the same copy for the edit to matter.
    Enemy_Soul* soul = TakeSoul(10, BonusType::none);
    soul->gameObject()->SetActive(false);
    std::erase_if(soul->m_SoulTab,
                  [](const BonusSoul& e) { return e.m_bonusType == BonusType::ult; });

    soul = TakeSoul(10, BonusType::ult);
    RunFor(Enemy_Soul::kGrowTime + 0.05f);
    for (const BonusSoul& entry : soul->m_SoulTab)
        EXPECT_FALSE(entry.m_model->activeSelf()) << "no look to show";
    EXPECT_FALSE(soul->m_Ring->activeSelf());
    // Taken after the soul has grown and just before the shot, so the later comparison covers the
    // shot and the pop alone.
    const size_t pops = PopSounds();
    log().Clear();

    Shoot(soul, bow);
    EXPECT_TRUE(
        log().Contains("Soul has no entry for bonus ult: nothing granted", LogLevel::Warning));
    EXPECT_EQ(FakeUlt::added, 0);
    EXPECT_TRUE(ActiveTexts().empty());
    EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), 1) << "the shot still counts";
    // The pop comes on the frame after the shot, so the sound, the pool and the burst are checked
    // only once it has run.
    Frame();
    EXPECT_EQ(PopSounds(), pops);
    EXPECT_FALSE(soul->gameObject()->activeSelf()) << "back in its pool";
    EXPECT_EQ(fxPool->ActiveObjects(), 1);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(SoulFaultTest, PoolsThatAnswerNothingSkipOnlyTheirStep) {
    for (const char* missing : {"NoSuchPool", ""}) {
        SCOPED_TRACE(missing);
        Enemy_Soul* soul = TakeSoul(10, BonusType::none);
        soul->gameObject()->SetActive(false);
        // Both references are replaced on an idle copy, which is then taken again. The text and
        // the burst must be absent, while the arrow is still loaded and the soul still returns to
        // its pool.
        soul->m_TextFeedback = PooledObject(missing);
        soul->m_PopFx = PooledObject(missing);
        soul = TakeSoul(10, BonusType::phaseArrow);
        RunFor(Enemy_Soul::kGrowTime + 0.05f);
        // The list outlives a pass of the loop; without clearing it, the second pass would find
        // two bonuses.
        ammo->loaded.clear();
        Shoot(soul, bow);
        EXPECT_EQ(ammo->loaded, std::vector<BonusType>{BonusType::phaseArrow});
        EXPECT_TRUE(ActiveTexts().empty());
        Frame();
        EXPECT_FALSE(soul->gameObject()->activeSelf());
        EXPECT_EQ(fxPool->ActiveObjects(), 0);
    }
}

// One mix of present and absent managers, with the charge and bar state expected after an ult soul
// is shot.
struct ManagerCase {
    const char* name;
    bool scoring;
    bool hud;
    bool ultLink;
    bool ultAnswers;  // false: the ultimate's manager is gone
    float chargeAfter;
    bool barsShowIt;
};

class SoulManagerTest : public gatehold::test::SoulWorld,
                        public ::testing::WithParamInterface<ManagerCase> {};

TEST_P(SoulManagerTest, AnUltSoulWithoutSomeManagerSkipsOnlyWhatIsMissing) {
    const ManagerCase& c = GetParam();
    // The charge is static and shared by all tests in the process. Install resets it, but the rows
    // without a link never call Install and would see what an earlier test left.
    FakeUlt::charge = 0;
    WarmUp();
    if (c.scoring) MakeScoring();
    if (c.hud) MakeHud();
    if (c.ultLink) FakeUlt::Install();
    // Replaced after Install, which sets this function itself and would undo the replacement if it
    // ran later.
    if (c.ultLink && !c.ultAnswers)
        UltChargeLink::Current().AddUltCharge = [](float) -> std::optional<float> {
            return std::nullopt;
        };
    Frame();
    Enemy_Soul* soul = GrownSoul(10, BonusType::ult);
    Shoot(soul, bow);
    EXPECT_EQ(FakeUlt::charge, c.chargeAfter);
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u) << "the text shows in every case";
    EXPECT_EQ(TextOf(texts[0]), "+5% ULT");
    RunFor(0.3f);
    if (c.hud) {
        // A charge of 5 out of 100 fills the bar to 0.05. Where the charge never reaches the
        // display, the bar keeps the 0 that MakeHud gave it.
        EXPECT_FLOAT_EQ(ultBars[0]->fillAmount(), c.barsShowIt ? 0.05f : 0.0f);
    }
    EXPECT_FALSE(soul->gameObject()->activeSelf());
}

// The noScoring row ends with a charge of 5 but empty bars: the grant itself does not need the
// ScoringManager, while the bars do.
INSTANTIATE_TEST_SUITE_P(
    Managers, SoulManagerTest,
    ::testing::Values(ManagerCase{"all", true, true, true, true, 5, true},
                      ManagerCase{"noUltimate", true, true, false, false, 0, false},
                      ManagerCase{"ultimateGone", true, true, true, false, 0, false},
                      ManagerCase{"noScoring", false, true, true, true, 5, false},
                      ManagerCase{"noDisplay", true, false, true, true, 5, false},
                      ManagerCase{"nothing", false, false, false, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The text shows ten times the soul's value, so 7 reads as +70, and it is shown although no wallet
// exists to receive the money.
TEST_F(SoulFaultTest, AMoneySoulWithoutAWalletStillShowsWhatItWouldHavePaid) {
    Enemy_Soul* soul = GrownSoul(7, BonusType::money);
    Shoot(soul, bow);
    auto texts = ActiveTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "+70");
    Frame();
    EXPECT_FALSE(soul->gameObject()->activeSelf());
}

// Keeps only the errors of one file, in their reported order, so problems elsewhere in the content
// folder do not affect the comparison.
std::vector<std::string> Texts(const LoadErrors& errors, const std::string& file) {
    std::vector<std::string> out;
    for (const auto& e : errors)
        if (e.file == file) out.push_back(e.ToString());
    return out;
}

TEST(SoulContentCheckTest, TheShippedSoulHoldsEveryKind) {
    const ContentCheckResult result = CheckContent(GATEHOLD_CONTENT_DIR);
    EXPECT_THAT(Texts(result.errors, "prefabs/soul.json"), ::testing::IsEmpty());
    EXPECT_THAT(Texts(result.errors, "prefabs/fx_soul_pop.json"), ::testing::IsEmpty());
}

TEST(SoulContentCheckTest, ATableMissingKindsOrHoldingNoneIsReported) {
    gatehold::test::TempDir dir;
    // Works on a copy of the fixture content, because the soul prefab is overwritten next and the
    // shared fixtures must stay as they are.
    std::filesystem::copy(std::filesystem::path(GATEHOLD_TEST_FIXTURES) / "content", dir.path(),
                          std::filesystem::copy_options::recursive);
    // The table has a none entry at index 3 and lacks phaseArrow and ult, which makes three
    // faults. Enemy_Soul is the second component, hence /components/1 in the expected paths.
    std::ofstream(dir.path() / "prefabs/soul.json", std::ios::binary | std::ios::trunc) << R"({
      "name": "Soul",
      "components": [
        { "type": "SphereCollider", "radius": 0.5 },
        { "type": "Enemy_Soul", "m_SoulTab": [
          { "m_bonusType": "sniperArrow" }, { "m_bonusType": "explosiveArrow" },
          { "m_bonusType": "multiArrow" }, { "m_bonusType": "none" },
          { "m_bonusType": "slowArrow" }, { "m_bonusType": "money" } ] }
      ]
    })";
    const ContentCheckResult result = CheckContent(dir.path().string());
    // ElementsAre also fixes the order: the bad entry comes first, then the missing kinds,
    // phaseArrow before ult.
    EXPECT_THAT(
        Texts(result.errors, "prefabs/soul.json"),
        ::testing::ElementsAre(
            "prefabs/soul.json: /components/1/m_SoulTab/3: a soul entry of kind none grants no "
            "bonus; a random soul may still draw it",
            "prefabs/soul.json: /components/1/m_SoulTab: no entry for bonus kind phaseArrow; a "
            "soul of that kind grants nothing",
            "prefabs/soul.json: /components/1/m_SoulTab: no entry for bonus kind ult; a soul of "
            "that kind grants nothing"));
}

}  // namespace
