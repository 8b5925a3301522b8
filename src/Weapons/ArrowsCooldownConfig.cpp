#include "Weapons/ArrowsCooldownConfig.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT_NAMED(Weapons::ArrowsCooldownConfig, ArrowsCooldownConfig) {
    r.Field("m_CooldownValues", &Weapons::ArrowsCooldownConfig::m_CooldownValues);
}
