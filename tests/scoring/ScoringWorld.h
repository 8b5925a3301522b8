// A level with the score keepers and the rig's HUD, for the scoring, wallet and display tests.
// The links to the ultimate and the wave director are process-wide, so each test starts and
// ends with them unset.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/GlobalAudio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "scoring/ScoringLinks.h"
#include "scoring/ScoringManager.h"
#include "scoring/UIUpdater.h"
#include "scoring/Wallet.h"
#include "support/GameWorld.h"

namespace gatehold::test {

// A stand-in for the ultimate manager behind UltChargeLink.
struct FakeUlt {
    static inline float charge = 0;
    static inline int added = 0;
    static inline std::optional<std::string_view> message;

    static void Install() {
        charge = 0;
        added = 0;
        message.reset();
        UltChargeLink& ult = UltChargeLink::Current();
        ult.AddUltCharge = [](float c) -> std::optional<float> {
            ++added;
            charge = charge + c > 100 ? 100 : charge + c;
            return charge;
        };
        ult.UpdateUltCharge = [](float) -> std::optional<float> { return charge; };
        ult.SpecialMessage = []() { return message; };
    }
};

class ScoringWorld : public GameWorldTest {
  protected:
    ScoringWorld() {
        platform::LoadErrors errors;
        platform::AudioSystem::Get().LoadRegistryFromText(
            R"({ "Voice_Good": { "length": 1.0 }, "UI_Jingle": { "length": 0.5 } })", "sounds.json",
            errors);
    }

    ScoringManager* MakeScoring() {
        auto* s = Create("Scoring")->AddComponent<ScoringManager>();
        s->m_ComboRemap = {0, 1, 1.5f, 2, 2.5f, 3};
        s->m_GoodReactionsSounds = platform::SoundEffect("Voice_Good");
        return s;
    }
    Wallet* MakeWallet() { return Create("Wallet")->AddComponent<Wallet>(); }

    // The HUD as the rig carries it: canvas, multiplier text and bar, money counter with its
    // punch element, two ultimate bars and the full-charge marker.
    UIUpdater* MakeHud() {
        platform::GameObject* root = Create("HUD");
        canvas = root->AddComponent<platform::Canvas>();
        comboText = Create("Combo", root->transform())->AddComponent<platform::Text>();
        comboBar = Create("ComboBar", root->transform())->AddComponent<platform::Image>();
        moneyText = Create("Money", root->transform())->AddComponent<platform::Text>();
        moneyRect = Create("MoneyFrame", root->transform())->transform();
        for (auto*& bar : ultBars) {
            bar = Create("UltBar", root->transform())->AddComponent<platform::Image>();
            bar->SetFillAmount(0);
        }
        boltObject = Create("Bolt", root->transform());
        boltObject->SetActive(false);
        hud = root->AddComponent<UIUpdater>();
        hud->m_Canvas = canvas;
        hud->m_ScoreCombo = comboText;
        hud->m_ComboLoadBar = comboBar;
        hud->m_MoneyCounter = moneyText;
        hud->m_MoneyScalingTRS = moneyRect;
        for (auto* bar : ultBars)
            hud->UI_Img.emplace_back(bar);
        hud->bolt = boltObject;
        return hud;
    }

    size_t Plays(const std::string& name, float* lastTime = nullptr) {
        size_t n = 0;
        for (auto& e :
             platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
            if (e.name == name) {
                ++n;
                if (lastTime) *lastTime = e.time;
            }
        return n;
    }

    UIUpdater* hud = nullptr;
    platform::Canvas* canvas = nullptr;
    platform::Text* comboText = nullptr;
    platform::Image* comboBar = nullptr;
    platform::Text* moneyText = nullptr;
    platform::Transform* moneyRect = nullptr;
    platform::Image* ultBars[2] = {};
    platform::GameObject* boltObject = nullptr;
};

}  // namespace gatehold::test
