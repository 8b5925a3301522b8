/*
 * Checks what the HUD shows for the combo, the ultimate's charge and the managers it serves. The
 * fixture builds the HUD and runs one frame before a test touches it. Tests push values in, let
 * time pass and read back bars, text and bolt. Since the ult bars and the text punch are animated,
 * readings are taken both during a change and after its end.
 */
#include "ScoringWorld.h"
#include "platform/object/Transform.h"

using namespace platform;

namespace {

class UIUpdaterTest : public gatehold::test::ScoringWorld {
  protected:
    UIUpdaterTest() {
        MakeHud();
        Frame();
    }
    void ExpectBar(float fill, const char* why) {
        // Both bars must agree. The grey follows the fill: a bar at 0.5 has a red channel of 0.6 *
        // 0.5 = 0.3, and an empty one is black but still opaque.
        for (Image* bar : ultBars) {
            EXPECT_NEAR(bar->fillAmount(), fill, 1e-5f) << why;
            const float grey = 0.6f * fill;
            EXPECT_NEAR(bar->color.r, grey, 1e-4f) << why;
            EXPECT_NEAR(bar->color.a, 1, 1e-6f) << why;
        }
    }
};

TEST_F(UIUpdaterTest, TheMultiplierReadsXAndItsNumberAboveOneAndTheBarClamps) {
    struct Case {
        int combo;
        float fill;
        const char* text;
        float bar;
    };
    const Case cases[] = {
        {1, 0.3f, "", 0.3f}, {2, 0.45f, "x2", 0.45f}, {5, 1.7f, "x5", 1}, {3, -0.2f, "x3", 0}};
    for (const Case& c : cases) {
        hud->UpdateCombo(c.combo, c.fill, false);
        EXPECT_EQ(comboText->text, c.text);
        EXPECT_FLOAT_EQ(comboBar->fillAmount(), c.bar);
    }
}

TEST_F(UIUpdaterTest, APunchGrowsTheTextAndAnyLaterRefreshCompletesItFirst) {
    Transform* rect = comboText->transform();
    hud->UpdateCombo(2, 0.5f, true);
    // The punch is near its peak of double size here and is over by 0.38 s.
    RunFor(0.22f);
    EXPECT_NEAR(rect->localScale().x, 2.0f, 0.05f);
    RunFor(0.16f);
    EXPECT_NEAR(rect->localScale().x, 1.0f, 1e-5f);
    hud->UpdateCombo(3, 0.5f, true);
    RunFor(0.1f);
    EXPECT_GT(rect->localScale().x, 1.2f);
    // No time passes between this call and the next check, so the running punch must be finished
    // inside the call itself.
    hud->UpdateCombo(3, 0.4f, false);
    EXPECT_NEAR(rect->localScale().x, 1.0f, 1e-5f) << "completed at once";
    RunFor(0.1f);
    EXPECT_NEAR(rect->localScale().x, 1.0f, 1e-5f) << "and no new punch";
}

TEST_F(UIUpdaterTest, UltBarsRiseFastFallSlowlyAndTurnFromBlackToGrey) {
    hud->UpdateUlt(50, std::nullopt);
    RunFor(0.1f);
    EXPECT_GT(ultBars[0]->fillAmount(), 0.2f);
    RunFor(0.15f);
    ExpectBar(0.5f, "a rise takes 0.2 s");
    hud->UpdateUlt(20, std::nullopt);
    RunFor(0.5f);
    // 0.5 s into the 0.8 s fall, the bar is still above its target.
    EXPECT_GT(ultBars[1]->fillAmount(), 0.2f);
    RunFor(0.35f);
    ExpectBar(0.2f, "a fall takes 0.8 s");
    EXPECT_FALSE(boltObject->activeSelf());
    hud->UpdateUlt(100, std::nullopt);
    EXPECT_TRUE(boltObject->activeSelf()) << "a full charge shows the bolt";
    RunFor(0.25f);
    ExpectBar(1, "full");
    hud->UpdateUlt(100, std::string_view("KILL THEM ALL !"));
    // While a message is passed, the charge of 0 must not reach the bar or the bolt. The call
    // without a message below makes the display follow the charge again.
    hud->UpdateUlt(0, std::string_view("KILL THEM ALL !"));
    RunFor(1);
    ExpectBar(1, "not shown while the ultimate is in use");
    EXPECT_TRUE(boltObject->activeSelf());
    hud->UpdateUlt(99, std::nullopt);
    EXPECT_FALSE(boltObject->activeSelf());
}

TEST_F(UIUpdaterTest, ALaterRiseIsNeverUndoneByAnEarlierSlowFall) {
    hud->RefreshUltUI();
    RunFor(0.3f);
    hud->UpdateUlt(0, std::nullopt);  // the ultimate ended: a 0.8 s fall
    RunFor(0.5f);
    hud->UpdateUlt(50, std::nullopt);  // kills charge it again: a 0.2 s rise that ends first
    RunFor(1.0f);
    // Counted from the start of the fall, the rise runs from 0.5 to 0.7 s, while the fall would
    // last until 0.8 s. A fall left running would write last and leave the bar at 0.
    ExpectBar(0.5f, "the fall was killed when the rise began");
}

TEST_F(UIUpdaterTest, TheDisplayHandsItselfToManagersThatAppearAndHidesWhenNotDrawn) {
    ScoringManager* scoring = MakeScoring();
    Wallet* wallet = MakeWallet();
    EXPECT_FALSE(scoring->m_UI);
    Frame();
    EXPECT_EQ(scoring->m_UI.Get(), hud) << "picked up the next frame";
    EXPECT_EQ(wallet->m_UI.Get(), hud);

    comboText->SetText("x4");
    hud->DrawUI = false;
    Transform* bg = Create("Background", hud->transform())->transform();
    hud->BGs.emplace_back(bg);
    // DrawUI was changed while the HUD was already awake, so it is switched off and on to apply
    // the setting.
    hud->gameObject()->SetActive(false);
    hud->gameObject()->SetActive(true);
    EXPECT_FALSE(canvas->enabled()) << "DrawUI false switches the canvas off";
    EXPECT_EQ(comboText->text, "") << "the combo display starts over";
    EXPECT_EQ(hud->transform()->GetChild(0), bg) << "drawn first";
    hud->EnableUI();
    EXPECT_TRUE(canvas->enabled());
}

}  // namespace
