/*
 * Finds enemies for towers by walking the manager's ActiveEnemies in order and taking those in
 * range on the ground plane. Towers either queue through Request and are answered together in
 * LateUpdate, or call the static searches and get a result at once. The queue is static, so
 * Request needs no finder instance. LateUpdate first notes each tower's position and range, then
 * searches, writes the results into the towers and empties the queue.
 */
#include "towers/TowerTargetFinder.h"

#include <algorithm>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "towers/TowerDefault.h"

using namespace platform;
using Enemies::Base_Enemy;

void TowerTargetFinder::Reflect(platform::Registrar<TowerTargetFinder>& r) {
    GATEHOLD_FIELDS(r, m_IsInHub);
}

namespace {
// The y of pos holds the world z: (2, 5) means x = 2, z = 5. An enemy exactly at dist counts as in
// range.
bool Within(const Base_Enemy& e, Vector2 pos, float dist) {
    const Vector3 at = e.transform()->position();
    return GroundDistance(at, {pos.x, 0, pos.y}) <= dist;
}
}  // namespace

void TowerTargetFinder::Awake() {
    m_Asked.reserve(32);
    m_TowersRequestingTargets.reserve(32);
}

Vector2 TowerTargetFinder::GetEnemyPos(const Transform& _pos) {
    const Vector3 p = _pos.position();
    return {p.x, p.z};
}

// A repeated request changes nothing, so a tower may ask again while it waits and keeps its first
// place in the queue.
void TowerTargetFinder::Request(TowerDefault& tower) {
    for (const auto& r : m_TowersRequestingTargets)
        if (r.Get() == &tower) return;
    m_TowersRequestingTargets.emplace_back(&tower);
}

void TowerTargetFinder::LateUpdate() {
    // Leaves before the queue is cleared, so requests made in the hub stay queued.
    if (m_IsInHub) return;
    m_Asked.clear();
    for (const auto& r : m_TowersRequestingTargets)
        if (TowerDefault* t = r.Get())
            m_Asked.push_back({r, GetEnemyPos(*t->transform()), t->GetTowerRange()});
    const EnnemyManager* manager = EnnemyManager::Instance();
    if (!manager) return;  // the requests wait for a manager
    for (const Asked& a : m_Asked) {
        TowerDefault* tower = a.tower.Get();
        if (!tower) continue;
        Base_Enemy* found = nullptr;
        for (const auto& ref : manager->ActiveEnemies) {
            Base_Enemy* e = ref.Get();
            if (e && Within(*e, a.at, a.range)) {
                found = e;
                break;
            }
        }
        // Null is written too when nobody is in range, so an old target does not survive an
        // unsuccessful request. The queue is cleared afterwards, and the tower has to ask again.
        tower->m_CurrentTarget = found;
    }
    m_TowersRequestingTargets.clear();
}

TowerTargetFinder::EnemyList& TowerTargetFinder::GetMultipleTargets(EnemyList& _currentList,
                                                                    int _amountToReach,
                                                                    float _towerDist,
                                                                    Vector2 _pos) {
    const EnnemyManager* manager = EnnemyManager::Instance();
    if (!manager) return _currentList;
    // One round per free place: 5 wanted and 3 held gives 2 rounds. A full or overfull list gives
    // 0 or less and is left as it is, never shortened.
    const int rounds = _amountToReach - static_cast<int>(_currentList.size());
    // Each round starts again at the front and adds at most one enemy. With A held and B and C
    // also in range, the first round skips A and adds B, and the second skips both and adds C.
    for (int round = 0; round < rounds; ++round) {
        bool added = false;
        for (const auto& ref : manager->ActiveEnemies) {
            Base_Enemy* e = ref.Get();
            if (!e || !Within(*e, _pos, _towerDist)) continue;
            // Keeps the list free of duplicates; without it each round would add the same first
            // enemy again.
            const bool held = std::any_of(_currentList.begin(), _currentList.end(),
                                          [e](const Ref<Base_Enemy>& h) { return h.Get() == e; });
            if (held) continue;
            _currentList.emplace_back(e);
            added = true;
            break;
        }
        if (!added) break;  // later rounds would find none either
    }
    return _currentList;
}

// List order decides, not a comparison of health: the search ends at the first enemy in range, and
// the result is null if that one's maxHealth is not above 0.
Base_Enemy* TowerTargetFinder::GetHighestHPTarget(float _towerDist, Vector2 _pos) {
    const EnnemyManager* manager = EnnemyManager::Instance();
    if (!manager) return nullptr;
    for (const auto& ref : manager->ActiveEnemies) {
        Base_Enemy* e = ref.Get();
        if (e && Within(*e, _pos, _towerDist)) return e->maxHealth > 0 ? e : nullptr;
    }
    return nullptr;
}
