// Curve: a function of one variable given by keys (time, value, in and out tangents), evaluated
// with cubic Hermite segments and clamped to the first and last values outside the keys. Used
// for bounces, vibration envelopes and other shaped responses authored in data.
//
// A tangent left unset (NaN) means "linear on that side": the slope towards the neighbouring
// key, so keys given as bare [time, value] pairs make a piecewise-linear curve.
//
// In data: a number (a constant curve), or an array of keys, each [t, v], [t, v, in, out] or
// {"t": .., "v": .., "in": .., "out": ..}; times must not decrease.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = std::numeric_limits<float>::quiet_NaN();
    float outTangent = std::numeric_limits<float>::quiet_NaN();
};

class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {}
    static Curve Constant(float value) { return Curve({Keyframe{0, value}}); }
    static Curve Linear(float t0, float v0, float t1, float v1) {
        return Curve({Keyframe{t0, v0}, Keyframe{t1, v1}});
    }

    // 0 for an empty curve.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& keys() const { return m_Keys; }
    std::vector<Keyframe>& mutableKeys() { return m_Keys; }
    int length() const { return static_cast<int>(m_Keys.size()); }
    void AddKey(const Keyframe& key);  // kept sorted by time

  private:
    std::vector<Keyframe> m_Keys;
};

}  // namespace platform
