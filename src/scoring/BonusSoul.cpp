#include "scoring/BonusSoul.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(BonusSoul) {
    r.Field("m_bonusType", &BonusSoul::m_bonusType);
    r.Field("m_model", &BonusSoul::m_model);
    r.Field("m_NbArrow", &BonusSoul::m_NbArrow);
    r.Field("m_ArrowName", &BonusSoul::m_ArrowName);
    r.Field("m_MoneyGain", &BonusSoul::m_MoneyGain);
    r.Field("m_UltGain", &BonusSoul::m_UltGain);
    r.Field("m_SoundOnPop", &BonusSoul::m_SoundOnPop);
    r.Field("m_TextColor", &BonusSoul::m_TextColor);
}
