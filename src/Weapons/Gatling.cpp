/*
 * Splits sighting from shooting: OnTriggerStay turns the canon and stamps m_LastShootTime, which
 * holds the last sighting and not the last shot, while Update fires on its own timer as long as
 * that stamp is fresh. Dead enemies leave both stamp and aim alone.
 */
#include "Weapons/Gatling.h"

#include <algorithm>

#include "Enemies/Base_Enemy.h"
#include "Weapons/Projectile.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace Weapons {

void Gatling::Reflect(platform::Registrar<Gatling>& r) {
    GATEHOLD_FIELDS(r, m_arrowPools, m_socket, m_Canon);
}

void Gatling::OnTriggerStay(Collider& other) {
    const auto* enemy = other.gameObject()->GetComponentInParent<Enemies::Base_Enemy>();
    if (!enemy || enemy->health <= 0) return;
    m_LastShootTime = Time::timeSinceLevelLoad();
    m_Seen = true;
    if (Transform* canon = m_Canon.Get()) {
        Vector3 d = other.transform()->position() - transform()->position();
        // A target 2 m above the node gives 1.2, one 60 m above is held at 45. Only the height is
        // bounded.
        d.y = std::clamp(d.y - kAimDrop, -kAimClamp, kAimClamp);
        if (math::SqrMagnitude(d) > 0) canon->SetRotation(math::LookRotation(d));
    }
}

void Gatling::Update() {
    // Keeps growing while there is no target, so after a quiet spell the first sighting is
    // answered without waiting out the interval.
    time += Time::deltaTime();
    // Nothing seen yet: the level's first second is no sighting.
    if (time <= kFireInterval || !m_Seen ||
        Time::timeSinceLevelLoad() - m_LastShootTime >= kSightMemory)
        return;
    time = 0;
    Fire();
}

void Gatling::Fire() {
    GameObject* go = m_arrowPools.Get();
    if (!go) return;
    auto* projectile = go->GetComponent<Projectile>();
    if (!projectile) {
        go->SetActive(false);
        return;
    }
    // Without a socket the shot leaves from the turret's own node.
    const Transform* socket = m_socket ? m_socket.Get() : transform();
    go->transform()->SetPositionAndRotation(socket->position(), socket->rotation());
    projectile->Fire(1, 1, false, nullptr);
}

}  // namespace Weapons
