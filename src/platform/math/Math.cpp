/*
 * Implements rotation, vector and scalar helpers on top of glm, then turns numbers into text.
 * Angles enter and leave in degrees and become radians only around the glm and trigonometric
 * calls. Several functions answer zero-length directions explicitly, before a division or
 * normalisation could produce NaN. The general number format takes the shortest scientific digits
 * and lays them out again by hand.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {
namespace math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalize(axis);
    // With a zero axis glm would return only the cosine part, which is not a unit quaternion.
    if (n == Zero) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(const Vector3& d) {
    const Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
    // Products act from right to left, so qz turns first and qy last.
    return glm::normalize(qy * qx * qz);
}

namespace {
float Wrap360(float deg) {
    // std::fmod keeps the sign of its first argument: -90 stays -90 and is then shifted to 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod can land exactly on 360 after the shift for tiny negatives.
    if (r >= 360.0f) r -= 360.0f;
    // Normalise negative zero so texts never show "-0".
    return r == 0.0f ? 0.0f : r;
}
}  // namespace

Vector3 ToEuler(const Quaternion& q) {
    // R = Ry * Rx * Rz; m(row, col) = M[col][row] in glm's column-major storage.
    const glm::mat3 M = glm::mat3_cast(glm::normalize(q));
    auto m = [&](int r, int c) { return M[c][r]; };
    // With this order the element at row 1, column 2 is -sin(x). Rounding can push it slightly
    // past 1, where asin would give NaN.
    const float sx = std::clamp(-m(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Both atan2 pairs carry a common factor cos(x), which cancels. Near 90 degrees up or down it
    // approaches zero and the pairs no longer determine an angle.
    if (std::fabs(sx) < 0.9999995f) {
        y = std::atan2(m(0, 2), m(2, 2));
        z = std::atan2(m(1, 0), m(1, 1));
    } else {
        // Looking straight up or down: the roll folds into the yaw.
        y = std::atan2(-m(2, 0), m(0, 0));
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up, const Quaternion& fallback) {
    Vector3 f = Normalize(forward);
    if (f == Zero) return fallback;
    // The operand order matters: Up cross Forward gives +X, and swapping them would point right to
    // the left.
    Vector3 r = Cross(up, f);
    if (SqrMagnitude(r) < 1e-12f) {
        // Forward parallel to up: pick any right that is perpendicular to forward.
        r = Cross(std::fabs(f.y) < 0.999f ? Up : Forward, f);
        if (SqrMagnitude(r) < 1e-12f) r = Cross(Right, f);
    }
    r = Normalize(r);
    const Vector3 u = Cross(f, r);
    glm::mat3 M;
    // A rotation matrix's columns are the images of X, Y and Z, hence right, up, forward. u is
    // already unit length because f and r are perpendicular unit vectors.
    M[0] = r;
    M[1] = u;
    M[2] = f;
    return glm::normalize(glm::quat_cast(M));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the angle, and q and -q are the same rotation, so its
    // sign is dropped.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations within about 0.16 degrees count as equal; RotateTowards relies on that exact 0 to
    // snap to its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The step is a share of the whole arc: 30 of 90 degrees gives t = 1/3, and the cap at 1
    // prevents overshoot.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Normalize(from);
    const Vector3 b = Normalize(to);
    if (a == Zero || b == Zero) return Identity();
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite directions the cross product vanishes and gives no axis. Any perpendicular to
    // `a` will do; Up stands in when `a` lies along X.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Right, a);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vector3 c = glm::cross(a, b);
    // 1 + cos and the cross product form the half-angle quaternion at a larger scale, so
    // normalising replaces the trigonometry. At 90 degrees, w = 1 and |c| = 1 both become 0.7071.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float m = Magnitude(d);
    // The zero test matters for a negative maxDelta, which moves away from the target: at distance
    // 0 the first test fails and d / m would be NaN.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    const float sq = SqrMagnitude(normal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length allows a normal of any length: (3, 4, 0) with normal (0, 2,
    // 0) gives 8 / 4 = 2, removes (0, 4, 0) and leaves (3, 0, 0).
    return v - normal * (Dot(v, normal) / sq);
}

float AngleBetween(const Vector3& a, const Vector3& b) {
    const float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = AngleBetween(from, to);
    // The sign tells which side of `axis` the turn lies on; a zero product counts as positive.
    const float sign = Dot(axis, Cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = SqrMagnitude(v);
    // A zero vector also returns here, before the division by its length.
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    // floor makes negative values wrap upwards: t = -1 with length 3 gives 2. The clamp absorbs
    // rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // A triangle wave: with length 3, t = 4 is 1 past the peak and returns 2.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Takes the short way round: 10 to 350 repeats to 340 and becomes -20. Exactly half a turn
    // stays +180.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Approximately(float a, float b) {
    // The tolerance is relative, about 0.001 near 1000, so 0 and 1e-10 are not equal. The tiny
    // floor lets 0 match 0 under the strict comparison.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8.0f);
}

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

float RoundHalfEven(float v) {
    if (!std::isfinite(v)) return v;
    const float f = std::floor(v);
    const float diff = v - f;
    if (diff > 0.5f) return f + 1.0f;
    if (diff < 0.5f) return f;
    // Exact halves land here: -2.5 floors to -3, which is odd, so the result is -2.
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}

int32_t RoundToInt(float v) {
    // The rounded value must fit int32_t, since C++ leaves converting NaN or an out-of-range float
    // undefined; the same holds for the two casts below.
    return static_cast<int32_t>(RoundHalfEven(v));
}
int32_t FloorToInt(float v) {
    return static_cast<int32_t>(std::floor(v));
}
int32_t CeilToInt(float v) {
    return static_cast<int32_t>(std::ceil(v));
}

}  // namespace math

namespace format {
namespace {

// Shortest round-trip digits of `v` laid out the way the game's texts show numbers: fixed
// notation unless the exponent reaches the type's display precision (or is below -4).
template <class T>
std::string GeneralImpl(T v, int minPrecision) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same T: 1234.5
    // becomes "1.2345e+03". It adds no terminator; the string copy supplies the one atoi needs.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    const bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    const auto e = s.find('e');
    const int exp10 = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') digits.push_back(s[i]);
    const int n = static_cast<int>(digits.size());
    // A number with more digits than the minimum keeps fixed notation: 16777216 as a float has 8
    // digits and stays whole, while 10000000 has one digit, needs 8 places against 7, and becomes
    // "1E+07".
    const int maxDigits = std::max(n, minPrecision);
    std::string out = neg ? "-" : "";
    const int pointPos = exp10 + 1;  // digits before the decimal point
    if (pointPos > maxDigits || exp10 < -4) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        out += eb;
    } else if (pointPos <= 0) {
        out += "0.";
        // 0.05 has digits "5" and pointPos -1, so one zero goes between the point and the 5.
        out.append(static_cast<size_t>(-pointPos), '0');
        out += digits;
    } else if (pointPos >= n) {
        out += digits;
        // 1500 has digits "15" and pointPos 4, so two zeros are appended.
        out.append(static_cast<size_t>(pointPos - n), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(pointPos));
        out += '.';
        out.append(digits, static_cast<size_t>(pointPos), std::string::npos);
    }
    return out;
}

}  // namespace

std::string General(float v) {
    return GeneralImpl(v, 7);
}
std::string General(double v) {
    return GeneralImpl(v, 15);
}

std::string Fixed(float v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[96];
    // The largest float has 39 integer digits; with sign, point, 30 decimals and terminator that
    // is 72 characters, so the clamp keeps the text within the buffer.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 30), static_cast<double>(v));
    return buf;
}

std::string F2(float v) {
    return Fixed(v, 2);
}

}  // namespace format
}  // namespace platform
