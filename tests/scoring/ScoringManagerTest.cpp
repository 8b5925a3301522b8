/*
 * Feeds, drains and spends the combo of a ScoringManager in a small scene and checks the combo
 * value, multiplier, score, display, voice and ultimate charge that follow. The static calls raise
 * or lower the combo value, the value selects a multiplier band, and the multiplier scales later
 * awards and slows later feeds. The fixture builds the manager and the display and runs one frame
 * before each test body; pools are added only where a test needs the floating text and effect. A
 * second fixture makes the same calls with no manager in the scene.
 */
#include <string>

#include "ScoringWorld.h"
#include "core/GameplayStatistics.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "core/TextFeedback.h"

using namespace platform;

namespace {

class ScoringManagerTest : public gatehold::test::ScoringWorld {
  protected:
    ScoringManagerTest() {
        scoring = MakeScoring();
        MakeHud();
        Frame();
    }

    // Pools of floating texts and combo effects, warmed up.
    void MakePools(int texts, int effects) {
        // The manager is created before the pools that PooledObject later looks up by id.
        Create("Pools")->AddComponent<PoolManager>();
        GameObject* textTpl = Create("FloatingText");
        textTpl->AddComponent<TextMesh>();
        textTpl->AddComponent<TextFeedback>();
        GameObject* fxTpl = Create("ComboFx");
        // The templates are moved out of the running scene into the library scene, so only the
        // copies made by the pools take part in it.
        engine().MoveGameObjectToScene(*textTpl, engine().Library());
        engine().MoveGameObjectToScene(*fxTpl, engine().Library());
        auto pool = [&](const char* id, int size, GameObject* tpl) {
            auto* p = Create(std::string("Pool ") + id)->AddComponent<ObjectPool>();
            p->PoolIndex = id;
            p->baseSize = size;
            p->_BaseObject = Template(tpl);
            return p;
        };
        ObjectPool* a = pool("Text", texts, textTpl);
        ObjectPool* b = pool("Fx", effects, fxTpl);
        // The pools fill over several frames, so this waits for both. A fatal failure leaves only
        // this helper, not the calling test, and the pool pointers below then stay null.
        ASSERT_TRUE(RunUntil([&] { return a->isFullyInstanced && b->isFullyInstanced; }, 5.0f));
        scoring->m_TextFeedback = PooledObject("Text");
        scoring->m_OnComboIncreaseFX = PooledObject("Fx");
        textPool = a;
        fxPool = b;
    }
    // Returns the first copy in use, skipping empty slots, or null when the pool has none active.
    GameObject* ActiveCopy(ObjectPool* p) {
        for (auto& c : p->pool)
            if (c && c->activeSelf()) return c.Get();
        return nullptr;
    }

    ScoringManager* scoring = nullptr;
    ObjectPool* textPool = nullptr;
    ObjectPool* fxPool = nullptr;
};

TEST_F(ScoringManagerTest, FeedingClimbsTheBandsWithAQuarterBandBonusAndFeedbackOnEachRise) {
    MakePools(2, 2);
    const Vector3 hit{1, 0, 4};
    struct Step {
        float feed;
        float value;
        int multiplier;
        float fill;
        const char* hudText;
    };
    // Bands are 5 wide and the bar shows the position within the current one: 7.25 gives (7.25 -
    // 5) / 5 = 0.45. The bonus of 1.25 is a quarter of a band and is paid only on the feed that
    // raises the multiplier.
    const Step steps[] = {
        {3, 3, 1, 0.6f, ""},
        {3, 7.25f, 2, 0.45f, "x2"},  // 6 > 5: band 2, then + 1.25
        {1, 7.75f, 2, 0.55f, "x2"},  // worth half at multiplier 2
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        ScoringManager::IncreaseCombo(hit, s.feed);
        EXPECT_FLOAT_EQ(scoring->m_CurrentComboValue, s.value);
        EXPECT_EQ(scoring->m_CurrentComboMultiplier, s.multiplier);
        EXPECT_FLOAT_EQ(scoring->m_ComboDecreaseCooldown, 1);
        EXPECT_NEAR(comboBar->fillAmount(), s.fill, 1e-5f);
        EXPECT_EQ(comboText->text, s.hudText);
        // Picks out the one step that rises. The 0.42 s run in here stays within the one-second
        // cool-down, so the next feed still starts from 7.25.
        if (s.value == 7.25f) {
            GameObject* text = ActiveCopy(textPool);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetComponent<TextMesh>()->text, "x 2");
            EXPECT_EQ(text->transform()->position(), hit + Vector3(0, 2, 0));
            GameObject* fx = ActiveCopy(fxPool);
            ASSERT_NE(fx, nullptr);
            EXPECT_EQ(fx->transform()->position(), hit + Vector3(0, 1, 0));
            const float asked = Time::time();
            RunFor(0.22f);
            EXPECT_NEAR(comboText->transform()->localScale().x, 2.0f, 0.05f) << "punched";
            EXPECT_EQ(Plays("Voice_Good"), 0u) << "the voice waits 0.25 s";
            RunFor(0.2f);
            float played = 0;
            EXPECT_EQ(Plays("Voice_Good", &played), 1u);
            EXPECT_NEAR(played - asked, 0.25f, 0.02f);
        }
    }
    EXPECT_EQ(Plays("Voice_Good"), 1u) << "only a rise speaks";
}

TEST_F(ScoringManagerTest, TheBandIsSearchedFromTheTopAndAnEmptyComboKeepsItsMultiplier) {
    struct Case {
        float value;
        int before;
        int after;
    };
    // A band begins strictly above its lower edge, so 5.0 and 10.0 still belong to the band below.
    // The last case empties the combo, and its multiplier of 3 is left as it was.
    const Case cases[] = {{5.0f, 3, 1},  {5.001f, 1, 2}, {10.0f, 1, 2},
                          {24.9f, 1, 5}, {30.0f, 1, 5},  {0.3f, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        scoring->m_CurrentComboValue = c.value;
        scoring->m_CurrentComboMultiplier = c.before;
        // A cost of 0 makes the manager choose the band again without spending anything; only the
        // 0.3 case really pays, and more than it has.
        ScoringManager::DecreaseCombo(c.value == 0.3f ? 0.5f : 0.0f);
        EXPECT_EQ(scoring->m_CurrentComboMultiplier, c.after);
        // Matters for the case that starts at 30, which is cut back to the top of the fifth band.
        EXPECT_LE(scoring->m_CurrentComboValue, 25.0f);
    }
}

TEST_F(ScoringManagerTest, AMissCostsComboAtOnceAndNothingAtZero) {
    scoring->m_ComboDecreaseCooldown = 0.7f;
    ScoringManager::DecreaseCombo(0.5f);
    EXPECT_FLOAT_EQ(scoring->m_ComboDecreaseCooldown, 0.7f) << "at 0 nothing changes";
    ScoringManager::IncreaseCombo({}, 0.3f);
    ScoringManager::DecreaseCombo(0.5f);
    // 0.3 minus 0.5 stops at 0 instead of going negative. The cool-down that the feed had set is
    // cleared too.
    EXPECT_EQ(scoring->m_CurrentComboValue, 0);
    EXPECT_EQ(scoring->m_CurrentComboMultiplier, 1);
    EXPECT_EQ(scoring->m_ComboDecreaseCooldown, 0);
    EXPECT_EQ(comboBar->fillAmount(), 0);
}

TEST_F(ScoringManagerTest, TheComboDrainsASecondAfterTheLastFeedFasterAtHigherMultipliers) {
    ScoringManager::IncreaseCombo({}, 6);  // 7.25 at multiplier 2
    RunFor(0.95f);
    EXPECT_FLOAT_EQ(scoring->m_CurrentComboValue, 7.25f) << "held by the cool-down";
    // Two seconds have now passed since the feed. The first was covered by the cool-down, so one
    // second of drain at 0.6 remains.
    RunFor(1.05f);
    EXPECT_NEAR(scoring->m_CurrentComboValue, 7.25f - 0.6f, 0.03f) << "0.3 x 2 per second";
    // From about 6.65 down to 5 at 0.6 per second takes some 2.75 s, well within the limit.
    ASSERT_TRUE(RunUntil([&] { return scoring->m_CurrentComboMultiplier == 1; }, 5.0f));
    EXPECT_LE(scoring->m_CurrentComboValue, 5.0f);
    EXPECT_EQ(comboText->text, "") << "dropping a band is silent";
    const float v = scoring->m_CurrentComboValue;
    RunFor(1.0f);
    EXPECT_NEAR(scoring->m_CurrentComboValue, v - 0.3f, 0.01f);
    Time::SetTimeScale(0);
    // 72 frames are one second of real time, which would cost another 0.3 if the drain ignored the
    // time scale.
    Frames(72);
    EXPECT_NEAR(scoring->m_CurrentComboValue, v - 0.3f, 0.01f) << "no drain while paused";
    Time::SetTimeScale(1);
    ASSERT_TRUE(RunUntil([&] { return scoring->m_CurrentComboValue == 0; }, 30.0f));
    EXPECT_EQ(scoring->m_CurrentComboMultiplier, 1);
}

TEST_F(ScoringManagerTest, AwardsScaleByTheMultiplierAndEveryAwardChargesTheUltimate) {
    gatehold::test::FakeUlt::Install();
    ScoringManager::AddScorePoints(10);
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 10);
    ScoringManager::IncreaseCombo({}, 6);  // multiplier 2, factor 1.5
    ScoringManager::AddScorePoints(10);
    // 10 at factor 1, then 10 x 1.5 = 15, makes 25.
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 25);
    ScoringManager::AddScorePoints(0);
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 25);
    // The charge goes up by one per award, whatever its points or the multiplier.
    EXPECT_EQ(gatehold::test::FakeUlt::added, 3) << "a zero award still charges";
    EXPECT_EQ(gatehold::test::FakeUlt::charge, 3);
    RunFor(0.3f);
    EXPECT_NEAR(ultBars[0]->fillAmount(), 0.03f, 1e-6f);
    // Fatal, because the callback is invoked on the next line.
    ASSERT_NE(GameplayStatistics::CurrentScore(), nullptr);
    EXPECT_EQ(GameplayStatistics::CurrentScore()(), 25) << "the end-of-level save reads this score";
}

TEST_F(ScoringManagerTest, MissingPartsAreSkippedAndTheRestStillHappens) {
    // No ultimate: the score still counts.
    ScoringManager::AddScorePoints(4);
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 4);
    // Pool handles that answer nothing: the voice and the display still happen.
    scoring->m_TextFeedback = PooledObject("NoSuchText");
    scoring->m_OnComboIncreaseFX = PooledObject("NoSuchFx");
    ScoringManager::IncreaseCombo({}, 6);
    EXPECT_EQ(comboText->text, "x2");
    RunFor(0.3f);
    EXPECT_EQ(Plays("Voice_Good"), 1u);
    // No display: nothing to refresh, the values still move.
    gatehold::test::FakeUlt::Install();
    scoring->m_UI = nullptr;
    hud->gameObject()->SetActive(false);
    ScoringManager::IncreaseCombo({}, 4);
    ScoringManager::DecreaseCombo(0.5f);
    ScoringManager::AddScorePoints(2);
    scoring->UpdateUltChargeDisplay();
    RunFor(1.5f);
    // The combo is 7.25 before the last feed, which is worth half, so it reaches 9.25 and drops to
    // 8.75 after the miss. That is still multiplier 2, so the 2 points count 1.5 times.
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 4 + 2 * 1.5f);
    // The first award was made before the ultimate was installed, so only the second is counted.
    EXPECT_EQ(gatehold::test::FakeUlt::added, 1);
}

TEST_F(ScoringManagerTest, ShortFactorTablesAreReportedAndCountMissingFactorsAsOne) {
    ScoringManager* other = Create("Scoring2")->AddComponent<ScoringManager>();
    // Set before the frame runs, since the table's length is checked and reported during it.
    other->m_ComboRemap = {0, 2};
    Frame();
    EXPECT_TRUE(log().Contains(
        "ScoringManager: m_ComboRemap has 2 entries, needs 6; missing factors count as 1",
        LogLevel::Error));
    // The table is indexed by the multiplier: index 1 holds 2, so 5 points give 10. At multiplier
    // 2 the entry is missing and counts as 1, which adds only 5.
    scoring->m_ComboRemap = {0, 2};
    ScoringManager::AddScorePoints(5);
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 10);
    ScoringManager::IncreaseCombo({}, 6);
    ScoringManager::AddScorePoints(5);
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 15);
}

class ScoringWithoutManagerTest : public gatehold::test::ScoringWorld {};

TEST_F(ScoringWithoutManagerTest, EveryEntryPointIsHarmlessOutsideALevel) {
    // The ultimate and the display are present, so the zero charge and the empty text show that
    // the calls stopped early and not that there was nothing to reach.
    gatehold::test::FakeUlt::Install();
    MakeHud();
    Frame();
    ScoringManager::IncreaseCombo({0, 0, 0}, 3);
    ScoringManager::DecreaseCombo(0.5f);  // a missed arrow in the hub
    ScoringManager::AddScorePoints(10);
    EXPECT_EQ(ScoringManager::GetCurretnScore(), 0);
    EXPECT_EQ(gatehold::test::FakeUlt::added, 0);
    EXPECT_EQ(comboText->text, "");
}

}  // namespace
