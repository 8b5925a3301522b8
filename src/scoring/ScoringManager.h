// ScoringManager: the score and the combo of one level. Damage feeds the combo, whose value picks
// a whole-number multiplier; kills add points scaled by that multiplier's factor; a player shot
// that hits nothing costs combo, and the combo drains by itself once it has not been fed for a
// second. The static operations act on the level's manager and do nothing without one (the hub
// has none, yet the player can shoot there).
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "core/Singleton.h"
#include "platform/audio/SoundEffect.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

class UIUpdater;

class ScoringManager : public Singleton<ScoringManager> {
  public:
    static void Reflect(platform::Registrar<ScoringManager>& r);
    // State, fixed at creation.
    float m_currentScore = 0;
    float m_MaxComboValue = 25;
    float m_CurrentComboValue = 0;
    int m_ComboSteps = 5;
    int m_CurrentComboMultiplier = 1;
    float m_ComboDecreaseCooldown = 0;
    // The display registers itself here; refreshes are skipped while it is empty.
    platform::Ref<UIUpdater> m_UI;

    // Configuration. Score factor per multiplier, indexed by the multiplier (entry 0 unused).
    std::vector<float> m_ComboRemap;
    platform::SoundEffect m_GoodReactionsSounds;
    PooledObject m_TextFeedback;
    float m_TextDespawnDelay = 1;
    PooledObject m_OnComboIncreaseFX;
    float m_UltGainPerEnemyDeath = 1;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void AddScorePoints(float _scorePoint);
    static void IncreaseCombo(const platform::Vector3& _pos, float _value);
    static void DecreaseCombo(float _value);
    static float GetCurretnScore();

    // Recomputes the ultimate charge from a score of 10000 and shows it; for event lists.
    void UpdateUltChargeDisplay();
    void UpdateComboUI(bool _punch);

  private:
    float BandWidth() const { return m_MaxComboValue / static_cast<float>(m_ComboSteps); }
    void ClampCombo();
    // The multiplier the combo value's band gives, or 0 when the value lies in no band.
    int BandMultiplier() const;
    float ComboFactor(int multiplier) const;
    void ShowUlt(float charge);
};
