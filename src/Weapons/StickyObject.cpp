/*
 * Keeps an object at a fixed offset from the transform it stuck to. OnStick records the target and
 * the offsets and lists the object with StickyManager, whose update calls ApplyTRS; Unstick, which
 * also runs on disable, ends both the link and the listing.
 */
#include "Weapons/StickyObject.h"

#include "Weapons/StickyManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

using namespace platform;

namespace Weapons {

void StickyObject::Reflect(platform::Registrar<StickyObject>&) {}

void StickyObject::OnStick(Transform* _target) {
    if (!_target || _target->gameObject()->isStatic) return;
    // Mutual sticking would pin both where they are for good.
    if (const auto* other = _target->gameObject()->GetComponent<StickyObject>();
        other && other->m_objectStuckTo.Get() == transform())
        return;
    m_objectStuckTo = _target;
    // With the target at (1,0,0) and this object at (1,2,0) the offset is (0,2,0); a target moved
    // to (5,0,0) puts the object at (5,2,0).
    m_impactPosOffset = transform()->position() - _target->position();
    m_impactRotOffset = transform()->eulerAngles() - _target->eulerAngles();
    StickyManager::NotifyAlive(this);
}

void StickyObject::Unstick() {
    StickyManager::NotifyDead(this);
    m_objectStuckTo = nullptr;
}

void StickyObject::ApplyTRS() {
    Transform* target = m_objectStuckTo.Get();
    if (!target || !target->gameObject()->activeInHierarchy()) {
        if (m_OnTargetLost) {
            // The handler usually puts the object away itself; it is not followed any more.
            Unstick();
            m_OnTargetLost();
        }
        // This also runs after the handler, so a handler that leaves the object active does not
        // keep it in play.
        if (gameObject()->activeSelf()) gameObject()->SetActive(false);
        return;
    }
    transform()->SetPosition(target->position() + m_impactPosOffset);
    transform()->SetEulerAngles(target->eulerAngles() + m_impactRotOffset);
}

void StickyObject::OnDisable() {
    Unstick();
}

}  // namespace Weapons
