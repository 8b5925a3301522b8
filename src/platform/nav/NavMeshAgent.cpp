/*
 * Binds an agent to the navigation world and passes its calls on. OnEnable registers it, which
 * sets m_World; disabling, destroying or destructing it unregisters it through that pointer, which
 * the world then clears, so whichever comes later finds null and does nothing. Without a world the
 * calls return false or zero, are ignored, or fall back on the agent's own state.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/data/Reflect.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/Transform.h"

namespace platform {

void NavMeshAgent::Reflect(Registrar<NavMeshAgent>& r) {
    // Metres, seconds and degrees a walker may sensibly have.
    r.Field("speed", &NavMeshAgent::speed, {0, 100});
    r.Field("acceleration", &NavMeshAgent::acceleration, {0, 1000});
    r.Field("angularSpeed", &NavMeshAgent::angularSpeed, {0, 36000});
    r.Field("radius", &NavMeshAgent::radius, {0, 10});
    r.Field("height", &NavMeshAgent::height, {0, 20});
    r.Field("stoppingDistance", &NavMeshAgent::stoppingDistance, {0, 100});
    GATEHOLD_FIELDS(r, autoBraking, updateRotation, updatePosition, avoidance);
}

NavMeshAgent::~NavMeshAgent() {
    if (m_World) m_World->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    NavigationWorld::Current().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (m_World) m_World->RemoveAgent(*this);
}

void NavMeshAgent::OnDestroy() {
    if (m_World) m_World->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    return m_World && m_World->AgentSetDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
    if (m_HasPath) return m_Destination;
    // m_NextPosition follows the crowd only while a slot is held; off the mesh it may be stale, so
    // the transform answers.
    return m_Slot >= 0 ? m_NextPosition : transform()->position();
}

void NavMeshAgent::SetVelocity(const Vector3& velocity) {
    if (m_World) m_World->AgentSetVelocity(*this, velocity);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (m_World) return m_World->AgentWarp(*this, position);
    // Only stored: the search for walkable ground waits until the agent is placed, so true does
    // not promise any nearby.
    m_StartPosition = position;
    m_HasStartPosition = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    return m_World ? m_World->AgentRemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::pathPending() const {
    return m_World && m_World->AgentPathPending(*this);
}

void NavMeshAgent::ResetPath() {
    if (m_World)
        m_World->AgentResetPath(*this);
    else
        m_HasPath = false;
}

}  // namespace platform
