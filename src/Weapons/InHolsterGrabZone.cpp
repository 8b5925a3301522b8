/*
 * Collects the colliders on its own object once, then enables or disables them together when
 * SetHeldByHolster is called.
 */
#include "Weapons/InHolsterGrabZone.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace Weapons {

void InHolsterGrabZone::Reflect(platform::Registrar<InHolsterGrabZone>& r) {
    r.Method("SetHeldByHolster", &Weapons::InHolsterGrabZone::SetHeldByHolster);
}

void InHolsterGrabZone::Awake() {
    FindColliders();
}

void InHolsterGrabZone::FindColliders() {
    // The flag is set even when no collider is found, so the lookup runs once and colliders added
    // later are not switched.
    if (m_Found) return;
    m_Found = true;
    std::vector<platform::Collider*> colliders;
    gameObject()->GetComponents(colliders);
    for (platform::Collider* c : colliders)
        m_Colliders.emplace_back(c);
}

void InHolsterGrabZone::SetHeldByHolster(bool _held) {
    FindColliders();  // a zone on an object never active yet looks them up now
    // References whose collider no longer exists are skipped.
    for (const auto& c : m_Colliders)
        if (platform::Collider* collider = c.Get()) collider->SetEnabled(_held);
}

}  // namespace Weapons
