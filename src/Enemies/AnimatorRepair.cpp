/*
 * Awake notes which direct children of the target are active, and OnDisable switches back those
 * that differ.
 */
#include "Enemies/AnimatorRepair.h"

#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"

void Enemies::AnimatorRepair::Reflect(platform::Registrar<Enemies::AnimatorRepair>& r) {
    GATEHOLD_FIELDS(r, target);
}

namespace Enemies {

void AnimatorRepair::Awake() {
    if (!target) target = transform();
    m_Children.clear();
    for (platform::Transform* child : target->children())
        m_Children.push_back({platform::Ref<platform::GameObject>(child->gameObject()),
                              child->gameObject()->activeSelf()});
}

void AnimatorRepair::OnDisable() {
    // Deeper descendants are not restored; children that no longer exist are skipped, and
    // unchanged ones get no SetActive call.
    for (const ChildState& c : m_Children)
        if (c.child && c.child->activeSelf() != c.active) c.child->SetActive(c.active);
}

}  // namespace Enemies
