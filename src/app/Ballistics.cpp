/*
 * Turns a shot into a launch direction by summing the physics steps in closed form instead of
 * simulating them. LaunchFactor and GravityFactor give the displacement per unit of launch
 * velocity and of gravity, and PositionAt adds the two. TimeForLaunchFactor inverts the first, so
 * Solve can alternate between flight time and aim line, then check the outcome with PositionAt. No
 * state is kept between calls, but the three factor formulas must change together or that check no
 * longer matches the search.
 */
#include "app/Ballistics.h"

#include <cmath>

namespace app {

using platform::Vector3;

namespace {

// Below this drag x step the per-step factor is 1 to float precision: no drag.
constexpr double kNoDrag = 1e-7;

}  // namespace

// Sums h * (k + k^2 + ... + k^n), since a step scales the velocity before moving. Drag 1, step
// 0.02 and time 1 give k = 1/1.02, n = 50 and about 0.628.
float Ballistics::LaunchFactor(float drag, float step, float time) {
    const double d = drag, h = step, t = time;
    if (h <= 0) return d <= kNoDrag ? time : static_cast<float>((1 - std::exp(-d * t)) / d);
    // At zero drag k is 1 and the quotient below would be 0 / 0.
    if (d * h <= kNoDrag) return time;
    const double k = 1 / (1 + d * h);
    const double n = t / h;
    return static_cast<float>(h * k * (1 - std::pow(k, n)) / (1 - k));
}

float Ballistics::GravityFactor(float drag, float step, float time) {
    const double d = drag, h = step, t = time;
    if (h <= 0) {
        if (d <= kNoDrag) return static_cast<float>(0.5 * t * t);
        return static_cast<float>((t - (1 - std::exp(-d * t)) / d) / d);
    }
    // Gravity enters the velocity before the move, hence t + h: 1 s in 0.02 s steps gives 0.51,
    // not 0.5.
    if (d * h <= kNoDrag) return static_cast<float>(0.5 * t * (t + h));
    const double k = 1 / (1 + d * h);
    const double n = t / h;
    const double sum = k * (1 - std::pow(k, n)) / (1 - k);  // k + k^2 + ... + k^n
    return static_cast<float>(h * h / (1 - k) * (n - sum));
}

float Ballistics::TimeForLaunchFactor(float drag, float step, float distancePerSpeed) {
    const double d = drag, h = step, f = distancePerSpeed;
    if (f <= 0) return 0;
    if (h <= 0) {
        if (d <= kNoDrag) return distancePerSpeed;
        const double arg = 1 - f * d;
        return arg > 0 ? static_cast<float>(-std::log(arg) / d) : -1.0f;
    }
    if (d * h <= kNoDrag) return distancePerSpeed;
    const double k = 1 / (1 + d * h);
    // The launch factor stays below 1 / drag, so arg reaches zero at that limit: with drag 0.5 and
    // 10 m/s, 20 m is never reached.
    const double arg = 1 - f * (1 - k) / (h * k);
    return arg > 0 ? static_cast<float>(h * std::log(arg) / std::log(k)) : -1.0f;
}

Vector3 Ballistics::PositionAt(const Vector3& origin, const Vector3& velocity,
                               const Vector3& gravity, float drag, float step, float time) {
    return origin + velocity * LaunchFactor(drag, step, time) +
           gravity * GravityFactor(drag, step, time);
}

BallisticSolution Ballistics::Solve(const BallisticShot& s) {
    BallisticSolution out;
    out.aimPoint = s.target;
    if (!(s.speed > 0)) return out;
    const Vector3 toTarget = s.target - s.origin;
    float time = TimeForLaunchFactor(s.drag, s.step, platform::math::Magnitude(toTarget) / s.speed);
    if (time < 0) return out;
    Vector3 aim = s.target;
    for (int i = 0; i < s.iterations; ++i) {
        // Where the target will be, and where the launch line must point for gravity to bring the
        // projectile down onto it.
        const Vector3 meet = s.target + s.targetVelocity * (s.latency + time);
        // Latency shifts the target only; the drop counts from launch.
        aim = meet - s.gravity * GravityFactor(s.drag, s.step, time);
        const float next = TimeForLaunchFactor(s.drag, s.step,
                                               platform::math::Magnitude(aim - s.origin) / s.speed);
        if (next < 0) return out;
        const bool settled = std::fabs(next - time) < 1e-6f;
        time = next;
        if (settled) break;
    }
    const Vector3 line = aim - s.origin;
    if (platform::math::SqrMagnitude(line) <= 0) return out;
    // Too slow for the distance under gravity, the iteration wanders instead of settling: check
    // that the flight really meets the target.
    const Vector3 direction = platform::math::Normalize(line);
    // Taken again because time changed after the loop last computed it.
    const Vector3 meet = s.target + s.targetVelocity * (s.latency + time);
    const Vector3 arrival =
        PositionAt(s.origin, direction * s.speed, s.gravity, s.drag, s.step, time);
    const float tolerance = 0.05f + 0.01f * platform::math::Magnitude(toTarget);
    // At 50 m the tolerance is 0.55 m. The negated test also rejects NaN.
    if (!(platform::math::Distance(arrival, meet) <= tolerance)) return out;
    out.reachable = true;
    out.direction = direction;
    out.aimPoint = aim;
    out.time = time;
    return out;
}

}  // namespace app
