/*
 * Registers the list of recharge times under its field name.
 */
#include "Weapons/ArrowsCooldownConfig.h"

#include "platform/data/Reflect.h"

void Weapons::ArrowsCooldownConfig::Reflect(platform::Registrar<Weapons::ArrowsCooldownConfig>& r) {
    GATEHOLD_FIELDS(r, m_CooldownValues);
}
