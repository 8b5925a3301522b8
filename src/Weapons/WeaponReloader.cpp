#include "Weapons/WeaponReloader.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

GATEHOLD_REFLECT_NAMED(Weapons::WeaponReloader, WeaponReloader) {
    r.Method("CanReload", &Weapons::WeaponReloader::CanReload);
}

GATEHOLD_REFLECT_NAMED(Weapons::TriggerTag, TriggerTag) {
    r.Field("m_Tag", &Weapons::TriggerTag::m_Tag);
}

GATEHOLD_REFLECT_NAMED(Weapons::TriggerReloader, TriggerReloader) {
    r.Base<Weapons::WeaponReloader>();
    r.Field("m_TagToCheckFor", &Weapons::TriggerReloader::m_TagToCheckFor);
}

namespace Weapons {

bool TriggerReloader::CheckForReload() {
    if (!m_hasHitReloader) return false;
    m_hasHitReloader = false;
    return true;
}

void TriggerReloader::OnTriggerEnter(platform::Collider& other) {
    if (m_hasHitReloader || !m_CanReload) return;
    if (const auto* tag = other.gameObject()->GetComponent<TriggerTag>();
        tag && tag->TagEquals(m_TagToCheckFor))
        m_hasHitReloader = true;
}

}  // namespace Weapons
