/*
 * Hands the fields of a soul-table entry to the platform's reflection.
 */
#include "scoring/BonusSoul.h"

#include "platform/data/Reflect.h"

void BonusSoul::Reflect(platform::Registrar<BonusSoul>& r) {
    GATEHOLD_FIELDS(r, m_bonusType, m_model, m_NbArrow, m_ArrowName, m_MoneyGain, m_UltGain,
                    m_SoundOnPop, m_TextColor);
}
