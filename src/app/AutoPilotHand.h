// AutoPilotHand: one tracked point of the simulated player (a hand or the head) moving the way a
// person's arm does: towards a goal at a bounded speed, slowing down over the last stretch so it
// stops on the goal instead of overshooting, and turning at a bounded rate. Positions are in the
// player rig's space (metres), as the headset reports them.
#pragma once

#include "platform/math/Math.h"
#include "platform/runtime/Random.h"

namespace app {

class AutoPilotHand {
  public:
    float maxSpeed = 2.5f;          // m/s
    float braking = 12.0f;          // m/s^2 over the last stretch
    float maxTurnRate = 540.0f;     // degrees per second
    float arriveDistance = 0.002f;  // closer than this counts as on the goal

    void Place(const platform::Vector3& position, const platform::Quaternion& rotation) {
        m_Position = position;
        m_Rotation = rotation;
        m_Speed = 0;
    }
    // One step of `dt` seconds towards the goal.
    void MoveTowards(const platform::Vector3& goal, const platform::Quaternion& goalRotation,
                     float dt);

    const platform::Vector3& position() const { return m_Position; }
    const platform::Quaternion& rotation() const { return m_Rotation; }
    float speed() const { return m_Speed; }
    bool At(const platform::Vector3& goal, float tolerance) const {
        return platform::math::Distance(m_Position, goal) <= tolerance;
    }

  private:
    platform::Vector3 m_Position{0, 0, 0};
    platform::Quaternion m_Rotation{1, 0, 0, 0};
    float m_Speed = 0;
};

// A standard normal draw (Box-Muller) from a pilot's own generator.
float Gaussian(platform::RandomGenerator& random);
// `direction` as a hand that is off by `yaw` degrees about the vertical and `pitch` degrees about
// its side sends it (unit length).
platform::Vector3 TurnedBy(const platform::Vector3& direction, float yaw, float pitch);

}  // namespace app
