/*
 * Picks one point from TargetPoint::Storage for a pointing hand and switches the displays of the
 * points a limited search considers. FindAndGetTargetPointWithFilter gathers candidates by
 * distance and category, optionally thins them through LimitSearch, then scores what is left by
 * direction. The outcome stays in m_LastList, which the next LimitSearch reads to decide what to
 * hide. The default category list is shared through the finder that awoke last.
 */
#include "interaction/TargetPointFinder.h"

#include <algorithm>
#include <cmath>

#include "interaction/TargetPointLogic.h"
#include "interaction/TeleportPointLogic.h"
#include "interaction/TeleportationManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Log.h"

using namespace platform;

void TargetPointFinder::Reflect(platform::Registrar<TargetPointFinder>& r) {
    using F = TargetPointFinder;
    GATEHOLD_FIELDS(r, m_SearchRange, m_sensibility, m_Player, m_Filters, m_SearchSteps, m_Mask);
    r.Method("AddFilter", &F::AddFilter);
    r.Method("RemoveFilter", &F::RemoveFilter);
    r.Validate([](F& finder, const DataNode& node, LoadContext& ctx) {
        if (finder.m_SearchSteps <= 0)
            ctx.Tolerated(node.Member("m_SearchSteps"),
                          "m_SearchSteps must be at least 1 (the sector search finds nothing)");
    });
}

namespace {
TargetPointFilters& OwnFilters() {
    static TargetPointFilters filters;
    return filters;
}
bool Contains(const TargetPointFinder::PointList& list, const TargetPoint* p) {
    for (const auto& r : list)
        if (r.Get() == p) return true;
    return false;
}
}  // namespace

// Once the owning finder is gone its Ref reads empty and the fallback list takes over again.
TargetPointFilters& TargetPointFinder::PointFilters() {
    TargetPointFinder* owner = s_FilterOwner.Get();
    return owner ? owner->m_Filters : OwnFilters();
}

void TargetPointFinder::Awake() {
    s_FilterOwner = this;
    m_Candidates.reserve(32);
    m_Result.reserve(32);
    m_LastList.reserve(32);
    if (m_SearchSteps > 0) m_Slots.reserve(static_cast<size_t>(m_SearchSteps));
}

void TargetPointFinder::Start() {
    // The names go to the shared list, which belongs to the finder that awoke last and so may not
    // be this one's m_Filters.
    TargetPointFilters& filters = PointFilters();
    filters.emplace_back("Tower");
    filters.emplace_back("Weapon");
}

void TargetPointFinder::AddFilter(std::string _filter) {
    m_Filters.push_back(std::move(_filter));
}

void TargetPointFinder::RemoveFilter(std::string _filter) {
    auto it = std::find(m_Filters.begin(), m_Filters.end(), _filter);
    // Only the first match goes; a category listed twice is still searched after one removal.
    if (it != m_Filters.end()) m_Filters.erase(it);
}

int TargetPointFinder::SectorOf(float bearing, int steps) {
    if (steps <= 0) return -1;
    // With 50 steps a wedge is 7.2 degrees: bearing 90 gives 12.5, so sector 12, and 360 gives 50,
    // which wraps to 0. Adding steps before the second modulo brings a negative index into range.
    const float width = 360.0f / static_cast<float>(steps);
    const int index = static_cast<int>(bearing / width);
    return ((index % steps) + steps) % steps;
}

bool TargetPointFinder::RayTest(const Vector3& _startPos, const Vector3& _targetPos) const {
    const Vector3 to = _targetPos - _startPos;
    // A target 3 m away gets a 2.5 m ray, so a collider right at the point does not count as an
    // obstacle. At half a metre or less the view counts as clear, which also keeps a zero distance
    // out of the division.
    const float length = math::Magnitude(to) - kUntestedEnd;
    if (length <= 0) return false;
    return Physics::Raycast(_startPos, to / math::Magnitude(to), length, m_Mask);
}

TargetPoint* TargetPointFinder::FindAndGetTargetPointWithFilter(const Vector3& _handForward,
                                                                const Vector3& _handPosition,
                                                                const TargetPointFilters& _filters,
                                                                bool _limited, bool _onlyRaycast) {
    const Vector3 origin = transform()->position();
    const Transform* standing = TeleportationManager::m_CurrentPlayerTransform.Get();
    m_Candidates.clear();
    for (const auto& ref : TargetPoint::Storage) {
        TargetPoint* p = ref.Get();
        if (!p || p->transform() == standing) continue;
        if (math::Distance(p->transform()->position(), origin) > m_SearchRange) continue;
        if (!HasFilter(_filters, p->Category())) continue;
        m_Candidates.emplace_back(p);
    }
    if (_limited) {
        LimitSearch(_filters, _handPosition, _onlyRaycast, &m_Candidates);
        // The previous result had to stay in m_LastList during LimitSearch; the swap makes the new
        // one current and keeps both buffers.
        std::swap(m_LastList, m_Result);
    } else {
        std::swap(m_LastList, m_Candidates);
    }

    const Vector3 forward = math::Normalize(_handForward);
    TargetPoint* best = nullptr;
    float bestScore = -1;
    for (const auto& ref : m_LastList) {
        TargetPoint* p = ref.Get();
        if (!p) continue;
        const float score =
            math::Dot(forward, math::Normalize(p->transform()->position() - _handPosition));
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    // An m_sensibility of 0.5 accepts points up to 60 degrees off the hand's forward direction.
    return best && bestScore >= m_sensibility ? best : nullptr;
}

const TargetPointFinder::PointList& TargetPointFinder::LimitSearch(
    const TargetPointFilters& _filters, const Vector3& _handPosition, bool _onlyRaycast,
    const PointList* _FromList) {
    const PointList& from = _FromList ? *_FromList : TargetPoint::Storage;
    m_Result.clear();
    const bool sectors = !_onlyRaycast;
    if (sectors) {
        if (m_SearchSteps <= 0) {
            if (!m_WarnedSteps)
                Debug::LogWarning("TargetPointFinder: m_SearchSteps is " +
                                      std::to_string(m_SearchSteps) +
                                      "; the sector search finds nothing",
                                  this);
            m_WarnedSteps = true;
        } else {
            m_Slots.assign(static_cast<size_t>(m_SearchSteps), Ref<TargetPoint>());
        }
    }
    // Indexed because switching a display may enable or disable points, which changes Storage when
    // that is the list walked.
    for (size_t i = 0; i < from.size(); ++i) {
        TargetPoint* p = from[i].Get();
        if (!p) continue;
        // Points shown last time are not switched off here, which avoids an off and on flip for
        // those that pass again. One that fails now is hidden by a later search that walks it,
        // once it has left m_LastList.
        if (!Contains(m_LastList, p)) p->SetWorldPositionFeedBack(false, false);
        if (!HasFilter(_filters, p->Category())) continue;
        if (TeleportPointLogic* tp = p->GetComponent<TeleportPointLogic>();
            tp && !tp->CanDisplayFeedback())
            continue;
        if (!sectors) {
            if (!RayTest(_handPosition, p->transform()->position())) m_Result.emplace_back(p);
        } else if (m_SearchSteps > 0) {
            SectorSearch(_handPosition, *p);
        }
    }
    if (sectors && m_SearchSteps > 0)
        for (const auto& slot : m_Slots)
            if (slot) m_Result.push_back(slot);
    for (const auto& ref : m_Result)
        ref->SetWorldPositionFeedBack(true, false);
    return m_Result;
}

void TargetPointFinder::SectorSearch(const Vector3& _handPosition, TargetPoint& point) {
    const Transform* player = m_Player ? m_Player.Get() : transform();
    const Vector3 at = point.transform()->position();
    const Vector3 to = at - player->position();
    const float angle = math::AngleBetween(player->forward(), to);
    // AngleBetween does not tell the side, so a point on the player's left is mirrored: 90 degrees
    // to the left becomes bearing 270.
    const float bearing = math::Dot(player->right(), to) < 0 ? 360.0f - angle : angle;
    const int sector = SectorOf(bearing, m_SearchSteps);
    // A blocked point must not take the slot, or it would push out a farther one in plain view.
    if (RayTest(_handPosition, at)) return;
    Ref<TargetPoint>& slot = m_Slots[static_cast<size_t>(sector)];
    const TargetPoint* held = slot.Get();
    if (!held || math::Distance(held->transform()->position(), player->position()) >
                     math::Distance(at, player->position()))
        slot = &point;
}

void TargetPointFinder::ResetStatics() {
    s_FilterOwner = nullptr;
    OwnFilters().clear();
}
