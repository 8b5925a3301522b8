// Gatling: a stand-alone auto turret. While a living enemy stays in its trigger volume it turns
// its canon towards it; every 0.7 s, as long as an enemy was seen in the last second, it fires a
// projectile from its socket (not the player's: no score, no combo). Times are time since the
// level loaded.
#pragma once

#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

namespace Weapons {

class Gatling : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Gatling>& r);
    static constexpr float kFireInterval = 0.7f;
    static constexpr float kSightMemory = 1.0f;
    static constexpr float kAimDrop = 0.8f;    // the canon aims this far below the node
    static constexpr float kAimClamp = 45.0f;  // bound of the aim's height offset (metres)

    PooledObject m_arrowPools;
    platform::Ref<platform::Transform> m_socket;
    platform::Ref<platform::Transform> m_Canon;

    float time = 0;
    float m_LastShootTime = 0;

    void OnTriggerStay(platform::Collider& other) override;
    void Update() override;

  private:
    bool m_Seen = false;  // an enemy was seen at all (m_LastShootTime means something)
    void Fire();
};

}  // namespace Weapons
