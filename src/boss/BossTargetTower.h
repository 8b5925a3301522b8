// BossTargetTower: marks a tower build point the boss may attack. Points that can be targeted
// are listed in m_Targets, in creation order, from their creation until they are destroyed (so
// the list holds the towers of the running level only); an entry whose point is gone reads
// empty and is never a valid target.
//
// A valid target is a built, evolved tower that is not knocked out: plain towers are never
// attacked. The chosen tower shows a marker until the boss is damaged or the blow lands.
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class BossTargetTower : public platform::Component {
  public:
    static void Reflect(platform::Registrar<BossTargetTower>& r);
    static inline std::vector<platform::Ref<BossTargetTower>> m_Targets;
    static void ResetStatics() { m_Targets.clear(); }

    bool CanBeTargeted = true;
    PooledObject m_TargetFX;
    platform::Ref<platform::Transform> m_FxPivot;
    platform::Ref<platform::GameObject> _CurrentFX;
    float BossSpawnAngle = 0;  // degrees: the boss's yaw when it surfaces here

    bool IsValidTarget() const;
    void ShowFX();
    void DeactivateFX();
    // Knocks the tower out for `_timeAmount` seconds (the blow landed).
    void Deactivate(float _timeAmount);

    void Awake() override;
    void OnDestroy() override;
};
