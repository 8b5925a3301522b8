/*
 * Shows a rock model when the arrow stops on a static object. Reset hides the rock and the big
 * trail, Fire shows the trail, and OnCollide adds the rock after the base class has stopped the
 * flight.
 */
#include "Weapons/RockArrow.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Random.h"

using namespace platform;

namespace Weapons {

void RockArrow::Reflect(platform::Registrar<RockArrow>& r) {
    r.Base<Weapons::Projectile>();
    GATEHOLD_FIELDS(r, m_Rock, bigtrail);
}

void RockArrow::Reset() {
    Projectile::Reset();
    if (GameObject* t = bigtrail.Get()) t->SetActive(false);
    if (GameObject* r = m_Rock.Get()) r->SetActive(false);
}

void RockArrow::Fire(float _pullValue, float _ArcRatio, bool _byPlayer, GameObject* _fromObject) {
    Projectile::Fire(_pullValue, _ArcRatio, _byPlayer, _fromObject);
    if (GameObject* t = bigtrail.Get()) t->SetActive(true);
}

void RockArrow::OnCollide(const RaycastHit& _hit) {
    Projectile::OnCollide(_hit);
    // On anything that is not static, such as a moving target, the arrow just ends as a plain
    // projectile and the rock stays hidden.
    if (!_hit.transform || !_hit.transform->gameObject()->isStatic) return;
    // The pitch of 90 degrees makes the forward axis vertical, so the random roll about it turns
    // the rock to a varying heading without tilting it.
    transform()->SetEulerAngles(Vector3(90, 0, 0));
    transform()->Rotate(math::Forward, Random::Range(0.0f, 360.0f), Space::Self);
    if (Rigidbody* rb = rigidBody()) rb->SetIsKinematic(true);
    if (GameObject* r = m_Rock.Get()) r->SetActive(true);
}

}  // namespace Weapons
