/*
 * Evaluates a curve through keyframes with cubic Hermite segments, holding the end values outside
 * the keyed range. Evaluate searches by halving, so it depends on the time order that AddKey
 * keeps.
 */
#include "platform/data/Curve.h"

#include <algorithm>

namespace platform {

float Curve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0;
    if (t <= m_Keys.front().time) return m_Keys.front().value;
    if (t >= m_Keys.back().time) return m_Keys.back().value;
    // First key strictly after t; the segment is [hi - 1, hi].
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    // The end checks above leave t strictly between the first and last key, so both neighbours
    // exist.
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float slope = (b.value - a.value) / dt;
    // A NaN tangent means the segment's slope; with both NaN the segment is a straight line.
    const float m0 = std::isnan(a.outTangent) ? slope : a.outTangent;
    const float m1 = std::isnan(b.inTangent) ? slope : b.inTangent;
    // An infinite tangent is a step: hold the earlier value until the next key.
    if (std::isinf(m0) || std::isinf(m1)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are per unit of time, hence the factor dt. Keys (0, 0) and (2, 10) with flat
    // tangents give 1.5625 at t = 0.5, where s = 0.25.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

void Curve::AddKey(const Keyframe& key) {
    // A key with an existing time goes after its equals, so inside the curve the newest one sets
    // the value from that time on.
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](float v, const Keyframe& k) { return v < k.time; });
    m_Keys.insert(it, key);
}

}  // namespace platform
