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
        m_Speed = std::min({maxSpeed, stopping, distance / dt});
        m_Position = m::MoveTowards(m_Position, goal, m_Speed * dt);
    }
    m_Rotation = m::RotateTowards(m_Rotation, goalRotation, maxTurnRate * dt);
}

}  // namespace app
