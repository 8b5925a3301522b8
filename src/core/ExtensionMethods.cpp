/*
 * Small stateless helpers for number ranges, random angles, aiming and animator parameters.
 */
#include "core/ExtensionMethods.h"

#include "platform/anim/Animator.h"

using platform::Vector3;

// From 0..10 to 100..200, 5 gives 150 and 15 gives 250. from_low and from_high must differ, or
// this divides by zero.
float ExtensionMethods::Remap(float value, float from_low, float from_high, float to_low,
                              float to_high) {
    return (value - from_low) / (from_high - from_low) * (to_high - to_low) + to_low;
}

Vector3 ExtensionMethods::RandomEulerAngles(float max) {
    // Draws -1, 0 or 1, so + comes up two times in three.
    auto sign = [] { return Random::Range(-1, 2) >= 0 ? 1.0f : -1.0f; };
    const float x = sign() * max;
    const float y = sign() * max;
    const float z = sign() * max;
    return {x, y, z};
}

void ExtensionMethods::LookAtDirection(platform::Transform& looker, const Vector3& direction,
                                       const Vector3& lookerForward) {
    looker.SetRotation(
        platform::math::LookRotation(direction, platform::math::Up, looker.rotation()));
    // Applied after the look rotation and in the looker's own axes, so that lookerForward, not +Z,
    // ends up along the direction.
    looker.Rotate(GetForwardVectorAngleOffest(lookerForward), platform::Space::Self);
}

// The turn that brings the given local axis onto +Z: 90 degrees about X for up, -90 about Y for
// right. Any other axis gets no correction.
Vector3 ExtensionMethods::GetForwardVectorAngleOffest(const Vector3& forward) {
    if (forward == platform::math::Up) return {90, 0, 0};
    if (forward == platform::math::Right) return {0, -90, 0};
    return {0, 0, 0};
}

void ExtensionMethods::ResetParameters(platform::Animator& animator) {
    using Type = platform::AnimatorControllerParameterType;
    for (const auto& p : animator.parameters()) {
        switch (p.type) {
            case Type::Float:
                animator.SetFloat(p.name, p.defaultFloat);
                break;
            case Type::Int:
                animator.SetInteger(p.name, p.defaultInt);
                break;
            case Type::Bool:
                animator.SetBool(p.name, p.defaultBool);
                break;
            case Type::Trigger:
                break;  // triggers are left alone
        }
    }
}
