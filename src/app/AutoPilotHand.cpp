/*
 * Moves a simulated hand or head in bounded steps and supplies the random error that keeps its aim
 * from being perfect. Each step starts from the stored pose, so a goal is reached by calling again
 * every frame.
 */
#include "app/AutoPilotHand.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace m = platform::math;

void AutoPilotHand::MoveTowards(const platform::Vector3& goal,
                                const platform::Quaternion& goalRotation, float dt) {
    if (dt <= 0) return;
    const float distance = m::Distance(m_Position, goal);
    if (distance <= arriveDistance) {
        m_Position = goal;
        m_Speed = 0;
    } else {
        // The speed from which braking stops exactly on the goal, never above the arm's limit.
        const float stopping = std::sqrt(2.0f * braking * distance);
        // Braking begins about 0.26 m out at the default limits (2.5² / 24); distance / dt keeps a
        // long frame from passing the goal.
        m_Speed = std::min({maxSpeed, stopping, distance / dt});
        m_Position = m::MoveTowards(m_Position, goal, m_Speed * dt);
    }
    m_Rotation = m::RotateTowards(m_Rotation, goalRotation, maxTurnRate * dt);
}

float Gaussian(platform::RandomGenerator& random) {
    float u1 = random.Value();
    const float u2 = random.Value();
    // The logarithm of zero is infinite; this floor limits a draw to about 5.7 deviations.
    if (u1 < 1e-7f) u1 = 1e-7f;
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

platform::Vector3 TurnedBy(const platform::Vector3& direction, float yaw, float pitch) {
    const platform::Vector3 side = m::Normalize(m::Cross(m::Up, direction));
    // A vertical direction has no side, so the rig's right stands in as the pitch axis.
    const platform::Quaternion err =
        m::AngleAxis(yaw, m::Up) * m::AngleAxis(pitch, m::SqrMagnitude(side) > 0 ? side : m::Right);
    return m::Normalize(err * direction);
}

}  // namespace app
