// BonusSoul: what one bonus kind looks like and grants inside a soul's table.
#pragma once

#include <string>

#include "Weapons/BonusType.h"
#include "core/TextFeedback.h"
#include "platform/audio/SoundEffect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

struct BonusSoul {
    static void Reflect(platform::Registrar<BonusSoul>& r);
    BonusType m_bonusType = BonusType::none;
    // Shown while the soul carries this kind.
    platform::Ref<platform::GameObject> m_model;
    // Arrow count of the floating text; above 0 the soul also shows its ring.
    int m_NbArrow = 0;
    std::string m_ArrowName;
    // Upper bound of what a money soul pays.
    int m_MoneyGain = 0;
    // Percent of ultimate charge an ult soul adds.
    float m_UltGain = 0;
    platform::SoundEffect m_SoundOnPop;
    TextColor m_TextColor = TextColor::Orange;
};
