/*
 * Keeps one score and one combo value, and derives the multiplier from that value. IncreaseCombo,
 * DecreaseCombo and the drain in Update follow the same order: change the value, clamp it, read
 * its band with BandMultiplier, then refresh the display. The order matters, since the band is
 * meant to be read from a clamped value. AddScorePoints reads the multiplier but leaves the combo
 * alone. The static entry points look up the instance first and change nothing without one.
 */
#include "scoring/ScoringManager.h"

#include <string>

#include "core/GameEvents.h"
#include "core/GameplayStatistics.h"
#include "core/GlobalAudio.h"
#include "core/TextFeedback.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "scoring/ScoringLinks.h"
#include "scoring/UIUpdater.h"

namespace math = platform::math;

void ScoringManager::Reflect(platform::Registrar<ScoringManager>& r) {
    GATEHOLD_FIELDS(r, m_ComboRemap, m_GoodReactionsSounds, m_TextFeedback, m_TextDespawnDelay,
                    m_OnComboIncreaseFX, m_UltGainPerEnemyDeath);
    r.Method("UpdateUltChargeDisplay", &ScoringManager::UpdateUltChargeDisplay);
}

void ScoringManager::Awake() {
    Singleton::Awake();
    // The end-of-level save reads the score through this hook.
    GameplayStatistics::CurrentScore() = &ScoringManager::GetCurretnScore;
}

void ScoringManager::Start() {
    // Factors are indexed by multipliers 1 to 5, so with entry 0 the five steps need six entries.
    const size_t needed = static_cast<size_t>(m_ComboSteps) + 1;
    if (m_ComboRemap.size() < needed)
        Debug::LogError("ScoringManager: m_ComboRemap has " + std::to_string(m_ComboRemap.size()) +
                            " entries, needs " + std::to_string(needed) +
                            "; missing factors count as 1",
                        this);
}

float ScoringManager::ComboFactor(int multiplier) const {
    if (multiplier < 0 || static_cast<size_t>(multiplier) >= m_ComboRemap.size()) return 1.0f;
    return m_ComboRemap[static_cast<size_t>(multiplier)];
}

void ScoringManager::ClampCombo() {
    m_CurrentComboValue = math::Clamp(m_CurrentComboValue, 0.0f, m_MaxComboValue);
}

// With a maximum of 25 and 5 steps a band is 5 wide, and a value on an edge belongs to the lower
// band: 10 gives 2, 12 gives 3, 0 gives no band. After clamping, the first test (above 25) cannot
// pass, so 5 is the highest result.
int ScoringManager::BandMultiplier() const {
    const float w = BandWidth();
    for (int k = m_ComboSteps; k >= 0; --k)
        if (m_CurrentComboValue > w * static_cast<float>(k)) return k + 1;
    return 0;
}

float ScoringManager::GetCurretnScore() {
    const ScoringManager* s = Instance();
    return s ? s->m_currentScore : 0.0f;
}

void ScoringManager::AddScorePoints(float _scorePoint) {
    ScoringManager* s = Instance();
    if (!s) return;
    // Guards the score alone: the charge below is added for zero or negative points too.
    if (_scorePoint > 0) {
        const float gained = s->ComboFactor(s->m_CurrentComboMultiplier) * _scorePoint;
        s->m_currentScore += gained;
        if (UIUpdater* ui = s->m_UI.Get()) ui->UpdateScore(s->m_currentScore);
        GameEvents::ScoreChanged(s->m_currentScore, gained);
    }
    // Link to the ultimate manager: skipped while the scene has none.
    const UltChargeLink& ult = UltChargeLink::Current();
    if (!ult.AddUltCharge) return;
    if (const std::optional<float> charge = ult.AddUltCharge(s->m_UltGainPerEnemyDeath))
        s->ShowUlt(*charge);
}

void ScoringManager::ShowUlt(float charge) {
    UIUpdater* ui = m_UI.Get();
    if (!ui) return;
    const UltChargeLink& ult = UltChargeLink::Current();
    ui->UpdateUlt(charge, ult.SpecialMessage ? ult.SpecialMessage() : std::nullopt);
}

void ScoringManager::UpdateUltChargeDisplay() {
    const UltChargeLink& ult = UltChargeLink::Current();
    if (!ult.UpdateUltCharge) return;
    if (const std::optional<float> charge = ult.UpdateUltCharge(10000.0f)) ShowUlt(*charge);
}

void ScoringManager::IncreaseCombo(const platform::Vector3& _pos, float _value) {
    ScoringManager* s = Instance();
    if (!s) return;
    // Not 0 here, so the division below is defined: it starts at 1, and the code that updates it
    // skips a band of 0.
    const int m = s->m_CurrentComboMultiplier;
    s->m_ComboDecreaseCooldown = 1;
    // Feeding is worth less at higher multipliers.
    s->m_CurrentComboValue += _value / static_cast<float>(m);
    s->ClampCombo();
    const int band = s->BandMultiplier();
    if (band == 0 || band == m) {
        s->UpdateComboUI(false);
        return;
    }
    // Example: a value of 4.5 at multiplier 1, fed 2, makes 6.5 and band 2; the head start brings
    // it to 7.75, so a small loss does not undo the step.
    s->m_CurrentComboMultiplier = band;
    // A quarter band of head start, deliberately unclamped: the next change clamps it.
    s->m_CurrentComboValue += s->BandWidth() * 0.25f;
    // Reached when a fall to 0 left a higher multiplier standing and this feed lands in the first
    // band: a step down, so no text, effect or voice.
    if (band == 1) {
        s->UpdateComboUI(false);
        return;
    }
    if (s->m_TextFeedback.isValid()) {
        if (platform::GameObject* go = s->m_TextFeedback.Get())
            if (TextFeedback* text = go->GetComponent<TextFeedback>())
                text->BeginFeedback("x " + std::to_string(band), _pos + 2.0f * math::Up,
                                    TextColor::Red, 5, s->m_TextDespawnDelay, 3.5f);
    }
    if (s->m_OnComboIncreaseFX.isValid()) {
        if (platform::GameObject* fx = s->m_OnComboIncreaseFX.Get())
            fx->transform()->SetPosition(_pos + math::Up);
    }
    GlobalAudio::PlayAsVoiceClip(s->m_GoodReactionsSounds, 0.25f);
    s->UpdateComboUI(true);
}

void ScoringManager::DecreaseCombo(float _value) {
    ScoringManager* s = Instance();
    if (!s || s->m_CurrentComboValue <= 0) return;
    s->m_ComboDecreaseCooldown = 0;
    s->m_CurrentComboValue -= _value;
    s->ClampCombo();
    // A value of 0 has no band, so the last multiplier stays at least until the combo is fed
    // again.
    if (const int band = s->BandMultiplier()) s->m_CurrentComboMultiplier = band;
    s->UpdateComboUI(false);
}

void ScoringManager::Update() {
    if (m_CurrentComboValue <= 0) return;
    if (m_ComboDecreaseCooldown > 0) {
        m_ComboDecreaseCooldown -= Time::deltaTime();
        return;
    }
    // Drains 0.3 per second times the multiplier: 0.3 at multiplier 1, 1.5 at multiplier 5.
    m_CurrentComboValue +=
        (Time::deltaTime() / -10.0f) * static_cast<float>(m_CurrentComboMultiplier * 3);
    ClampCombo();
    if (const int band = BandMultiplier()) m_CurrentComboMultiplier = band;
    UpdateComboUI(false);
}

void ScoringManager::UpdateComboUI(bool _punch) {
    UIUpdater* ui = m_UI.Get();
    if (!ui) return;
    const float w = BandWidth();
    const float m = static_cast<float>(m_CurrentComboMultiplier);
    // Position within the current band: 7.5 at multiplier 2 gives (7.5 - 5) / 5 = 0.5. The head
    // start can take it past 1 in the top band: 26.25 at multiplier 5 gives 1.25.
    const float fill = (m_CurrentComboValue - w * (m - 1)) / (w * m - w * (m - 1));
    ui->UpdateCombo(m_CurrentComboMultiplier, fill, _punch);
}
