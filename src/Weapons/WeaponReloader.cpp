/*
 * Turns a trigger contact into a reload request: OnTriggerEnter remembers a matching hit, and
 * CheckForReload hands it out once and clears it, so several contacts between two checks count as
 * one.
 */
#include "Weapons/WeaponReloader.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace Weapons {

void WeaponReloader::Reflect(platform::Registrar<WeaponReloader>& r) {
    r.Method("CanReload", &Weapons::WeaponReloader::CanReload);
}

void TriggerTag::Reflect(platform::Registrar<TriggerTag>& r) {
    GATEHOLD_FIELDS(r, m_Tag);
}

void TriggerReloader::Reflect(platform::Registrar<TriggerReloader>& r) {
    r.Base<WeaponReloader>();
    GATEHOLD_FIELDS(r, m_TagToCheckFor);
}

bool TriggerReloader::CheckForReload() {
    if (!m_hasHitReloader) return false;
    m_hasHitReloader = false;
    return true;
}

void TriggerReloader::OnTriggerEnter(platform::Collider& other) {
    // A contact made while m_CanReload is false is not kept for later.
    if (m_hasHitReloader || !m_CanReload) return;
    if (const auto* tag = other.gameObject()->GetComponent<TriggerTag>();
        tag && tag->TagEquals(m_TagToCheckFor))
        m_hasHitReloader = true;
}

}  // namespace Weapons
