// TowerTargetFinder: hands single targets to the towers that ask for one. One per level (not in
// the hub, m_IsInHub). Towers queue a request during the frame (their build points update them);
// after the frame's updates the finder answers every request in request order with the first
// live enemy, in spawn order, within the tower's range of the tower's own node on the ground
// plane (several towers may get the same enemy), stores it as the tower's m_CurrentTarget and
// clears the queue. A tower sees its answer in its next frame.
//
// The static helpers pick enemies the same way for the kinds that choose their own targets.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class TowerDefault;
namespace Enemies {
class Base_Enemy;
}
namespace platform {
class Transform;
}

class TowerTargetFinder : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TowerTargetFinder>& r);
    using EnemyList = std::vector<platform::Ref<Enemies::Base_Enemy>>;

    // Requests of the current frame; entries of destroyed towers are skipped.
    static inline std::vector<platform::Ref<TowerDefault>> m_TowersRequestingTargets;
    bool m_IsInHub = false;

    void Awake() override;
    void LateUpdate() override;

    // Queues a request unless the tower already asked.
    static void Request(TowerDefault& tower);
    // Fills `_currentList` up to `_amountToReach` with the first enemies within `_towerDist` of
    // `_pos` not yet in it; the same list.
    static EnemyList& GetMultipleTargets(EnemyList& _currentList, int _amountToReach,
                                         float _towerDist, platform::Vector2 _pos);
    // The first enemy within `_towerDist` of `_pos` (when its maximum health is above 0).
    static Enemies::Base_Enemy* GetHighestHPTarget(float _towerDist, platform::Vector2 _pos);
    // The ground-plane position (x, z) of a node.
    static platform::Vector2 GetEnemyPos(const platform::Transform& _pos);

  private:
    struct Asked {
        platform::Ref<TowerDefault> tower;
        platform::Vector2 at{0, 0};
        float range = 0;
    };
    std::vector<Asked> m_Asked;
};
