// Maths conventions shared by the whole engine layer and the game.
//
// Y is up, Z forward, X right (left-handed). Rotations are unit quaternions; Euler angles are in
// degrees and applied about Z, then X, then Y. A positive turn about Y turns forward (+Z) towards
// right (+X). All functions are pure; none allocate.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
};

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};

inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}

// Rotation from Euler degrees, applied Z, then X, then Y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Euler degrees of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward
// yields `fallback` (the caller's current rotation), so looking "nowhere" changes nothing.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up,
                        const Quaternion& fallback = Quaternion(1, 0, 0, 0));
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
Quaternion Inverse(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// The shortest rotation turning direction `from` onto `to`; identity when either is zero. Opposite
// directions turn half a circle about an axis perpendicular to `from`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// The small vector helpers are inline: game code calls them per enemy per frame.
inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector3& v) {
    return std::sqrt(SqrMagnitude(v));
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
// Normalising a zero (or tiny) vector yields zero.
inline Vector3 Normalize(const Vector3& v) {
    const float m = Magnitude(v);
    return m > 1e-5f ? v / m : Zero;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
float AngleBetween(const Vector3& a, const Vector3& b);  // degrees, unsigned
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped to [0, 1]; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);
Color Lerp(const Color& a, const Color& b, float t);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfEven(float v);
int32_t RoundToInt(float v);
int32_t FloorToInt(float v);
int32_t CeilToInt(float v);

}  // namespace math

// Texts of numbers, as the game shows them.
namespace format {
// The general format: the shortest text that reads back as the same float ("0.75", "3", "-1.5",
// "1E+07", "1E-05", "NaN", "Infinity", "-Infinity").
std::string General(float v);
std::string General(double v);
// Exactly two decimals, rounded from the exact binary value ("2.50", "-0.13").
std::string F2(float v);
// A fixed number of decimals.
std::string Fixed(float v, int decimals);
}  // namespace format

}  // namespace platform
