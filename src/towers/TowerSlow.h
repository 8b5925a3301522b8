// TowerSlow: holds up to round(timeBetweenEffect) enemies in range at once and slows each of them
// every frame (strength effectPower, duration effectDuration) while a beam joins the tower to it;
// the pivot follows the first. It never shoots and has no reload. Set-up puts its range sphere
// (a trigger) at the range pivot with the level's range.
#pragma once

#include <vector>

#include "platform/data/TypeInfo.h"
#include "towers/TowerDefault.h"
#include "towers/TowerTargetFinder.h"

namespace platform {
class LineRenderer;
class SphereCollider;
}  // namespace platform

class TowerSlow : public TowerDefault {
  public:
    static void Reflect(platform::Registrar<TowerSlow>& r);
    static constexpr float kTurnRate = 250;

    platform::Ref<platform::Transform> m_CanonPivot;
    platform::Ref<platform::Transform> m_Canon;
    platform::Ref<platform::Transform> m_CanonFx;
    platform::Ref<platform::Transform> m_colliderPivot;
    platform::Ref<platform::SphereCollider> m_Collider;
    TowerTargetFinder::EnemyList m_TargetEnemies;
    std::vector<platform::Ref<platform::Transform>> m_LazerZero;
    std::vector<platform::Ref<platform::LineRenderer>> m_Lazers;

    void Awake() override;
    void OnUpdate() override;
    void OnSetup() override;

    // The number of enemies held at the current level.
    int HeldCount() const;

  private:
    void SetBeam(int index, bool on, const platform::Vector3& from, const platform::Vector3& to);
    platform::Transform* BeamOrigin() const;

    TowerTargetFinder::EnemyList m_Walk;
};

// Puts a tower's range sphere at its range pivot, `radius` wide.
void PlaceRangeSphere(platform::Transform* pivot, platform::SphereCollider* sphere,
                      const platform::Vector3& centre, float radius);
