/*
 * Moves an enemy from segment to segment: Update measures the distance to the current target, and
 * on arrival SetNextTarget draws a successor, picks a point on its line and sends the agent there.
 * m_nextSegment is the segment being walked to, so it is also the one whose successors are drawn
 * next. The walk needs a first SetNextTarget call from outside, because Update asks for no target
 * while m_nextSegment is empty.
 */
#include "Enemies/Pathfinder.h"

#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"

using platform::Vector3;
namespace math = platform::math;

void Pathfinder::Reflect(platform::Registrar<Pathfinder>& r) {
    GATEHOLD_FIELDS(r, m_PathfindMode, m_MaxPercentRange, m_MinPercentRange, m_DistanceToCheck,
                    m_rotSpeed, MatchFloor);
}

void Pathfinder::AcquireReferences() {
    m_Agent = GetComponent<platform::NavMeshAgent>();
    m_Display = transform()->GetChild(0);
}

void Pathfinder::Awake() {
    AcquireReferences();
    // Only the body turns, and only through this component.
    if (m_Agent) m_Agent->updateRotation = false;
}

void Pathfinder::SetNextTarget(Segment* from) {
    if (!from) return;
    Segment* next = from->pickNextTarget();
    // Stored even when null: the empty reference is what stops Update from asking again at the end
    // of the network.
    m_nextSegment = next;
    if (!next) return;  // end of the network: the last target and destination stay

    std::pair<Vector3, float> target;
    switch (m_PathfindMode) {
        case PathfindingMode::Straight:
            // The percent comes back unchanged, so an enemy at 0.3 crosses the next line at 0.3
            // too.
            target = next->getPositionAtPercent(m_currentPercent);
            break;
        case PathfindingMode::Erratic:
        case PathfindingMode::Optimized:
            target = next->getRandPos();
            break;
        case PathfindingMode::Smooth:
            // With percent 0.5, a maximum of 20 and a minimum of 5, a draw of 0.25 gives 0.4,
            // which is then squeezed from 0.3..0.5 into 0.3..0.45 and ends at 0.375.
            target = next->getRandPos(m_MaxPercentRange, m_MinPercentRange, m_currentPercent);
            break;
    }
    m_TargetPosition = target.first;
    m_currentPercent = target.second;
    if (!m_Agent) AcquireReferences();
    // A disabled agent (a dying enemy) ignores the destination.
    if (m_Agent) m_Agent->SetDestination(m_TargetPosition);
}

void Pathfinder::Update() {
    const Vector3 position = transform()->position();
    const float d = math::Distance(m_TargetPosition, position);
    const Vector3 v = m_Agent ? m_Agent->velocity() : Vector3(0, 0, 0);

    // Turn only while moving towards the target, so a push backwards never spins the body.
    platform::Transform* body = m_Display.Get();
    if (body && math::Dot(v, m_TargetPosition - position) > 0.1f) {
        const Vector3 look =
            MatchFloor ? position + 2.0f * math::Normalize(v)
                       : Vector3(position.x + 2.0f * v.x, position.y, position.z + 2.0f * v.z);
        // Without MatchFloor the offset is twice the horizontal velocity, so below 0.05 m/s the
        // body keeps its heading instead of turning on jitter.
        if (math::Distance(look, position) >= 0.1f) {
            const platform::Quaternion current = body->rotation();  // one walk up the parents
            const platform::Quaternion to = math::LookRotation(look - position, math::Up, current);
            // At 0.02 s per frame and a speed of 20 the body covers 0.4 of the remaining angle
            // each frame, so the turn slows as it closes in.
            body->SetRotation(math::Slerp(current, to, Time::deltaTime() * m_rotSpeed));
        }
    }

    if (d <= m_DistanceToCheck && m_nextSegment) SetNextTarget(m_nextSegment.Get());
}
