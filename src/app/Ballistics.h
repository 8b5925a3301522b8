// Ballistics: where to point a projectile launched at a known speed so that it meets a target
// moving at a constant velocity, under gravity and linear drag, flown the way the physics world
// steps bodies (per fixed step: velocity scaled by 1 / (1 + drag x step), then gravity added, then
// the position moved by the new velocity).
//
// Units: metres, seconds. The solution's direction is a unit vector in world space.
#pragma once

#include "platform/math/Math.h"

namespace app {

struct BallisticShot {
    platform::Vector3 origin{0, 0, 0};  // launch point
    float speed = 0;                    // launch speed (m/s)
    platform::Vector3 gravity{0, -9.81f, 0};
    float drag = 0;
    float step = 0.02f;  // physics step; 0 integrates continuously
    platform::Vector3 target{0, 0, 0};
    platform::Vector3 targetVelocity{0, 0, 0};
    float latency = 0;  // seconds from now until the projectile starts flying
    int iterations = 8;
};

struct BallisticSolution {
    bool reachable = false;                // the speed carries the projectile there
    platform::Vector3 direction{0, 0, 1};  // launch direction
    platform::Vector3 aimPoint{0, 0, 0};   // the point the launch direction looks at
    float time = 0;                        // time of flight from launch to the meeting
};

class Ballistics {
  public:
    // The launch direction by fixed-point iteration on the time of flight: the target is led to
    // where it will be at launch + flight, the drop over that flight is added back, and the
    // flight is re-measured along the new line. Converges in a few iterations when the target is
    // much slower than the projectile.
    static BallisticSolution Solve(const BallisticShot& shot);

    // Where a projectile launched from `origin` with `velocity` is `time` seconds later.
    static platform::Vector3 PositionAt(const platform::Vector3& origin,
                                        const platform::Vector3& velocity,
                                        const platform::Vector3& gravity, float drag, float step,
                                        float time);

  private:
    // Distance along the launch direction per unit of launch speed after `time` (the drag loss),
    // and displacement per unit of gravity; both follow the stepping rule above.
    static float LaunchFactor(float drag, float step, float time);
    static float GravityFactor(float drag, float step, float time);
    // The time after which LaunchFactor reaches `distancePerSpeed`; negative when never.
    static float TimeForLaunchFactor(float drag, float step, float distancePerSpeed);
};

}  // namespace app
