// Rigidbody: makes its object a simulated body of the physics world (see PhysicsWorld.h).
//
// Units: kilograms, metres, seconds; angular velocity in radians per second about world axes.
// The colliders on the body's object and on its children (those without a Rigidbody of their
// own) make up its shape; the centre of mass is the object's origin. A dynamic body moves under
// gravity, forces and contacts, and after each physics step its pose is written to its
// transform; moving the transform of a dynamic body teleports it (its velocity is kept). A
// kinematic body follows its transform (or MovePosition/MoveRotation) at each step, pushes
// dynamic bodies and is not moved by anything.
//
// Forces: Force and Acceleration act over the next step (Acceleration ignores the mass);
// Impulse and VelocityChange change the velocity at once (VelocityChange ignores the mass).
// Forces on a kinematic body, or on a body whose object is inactive, do nothing. Drag slows the
// velocity by the factor 1 / (1 + drag * dt) at each step. Constraints freeze motion along or
// about world axes. Mass, drag and velocities reject non-finite values, and mass also values
// <= 0, with a warning. Everything here may be called at any time, trigger callbacks included.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data/Codec.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

template <class T>
class Registrar;
namespace detail {
struct BodyRec;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

class Rigidbody final : public Component {
  public:
    static void Reflect(Registrar<Rigidbody>& r);
    ~Rigidbody() override;

    float mass() const { return m_Mass; }
    void SetMass(float value);
    float drag() const { return m_Drag; }
    void SetDrag(float value);
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float value);
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // The body's pose is its object's pose (written back after every step).
    Vector3 position() const;
    void SetPosition(const Vector3& value);  // teleports
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);  // teleports
    Vector3 worldCenterOfMass() const { return position(); }
    // Moves the body to the pose during the next step (for kinematic bodies the usual way to
    // move them; a dynamic body is placed there and keeps its velocity).
    void MovePosition(const Vector3& value);
    void MoveRotation(const Quaternion& value);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `center`, falling off linearly from full force at the centre to none at
    // `radius` (radius <= 0: full force at any distance), measured to the nearest point of the
    // body's colliders (its centre of mass when it has none). The direction runs from the centre
    // lowered by `upwardsModifier` to the body's centre of mass (straight up when they coincide).
    void AddExplosionForce(float force, const Vector3& center, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // Data fields "mass", "drag", "angularDrag", "useGravity", "isKinematic" and "constraints".
    // Values loaded out of range are corrected with a warning when the body is enabled.
    static void DescribeFields(Registrar<Rigidbody>& r);

    // Engine use: the values the world keeps while the body is not simulated by Bullet (inactive,
    // or kinematic), and the world's record.
    Vector3& storedVelocityInternal() { return m_Velocity; }
    Vector3& storedAngularVelocityInternal() { return m_AngularVelocity; }
    detail::BodyRec* recordInternal() const { return m_Rec; }
    void SetRecordInternal(detail::BodyRec* rec) { m_Rec = rec; }

  private:
    void Changed();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;
    Vector3 m_Velocity{0, 0, 0};
    Vector3 m_AngularVelocity{0, 0, 0};
    detail::BodyRec* m_Rec = nullptr;
};

// In data, constraints are one flag name or a list of them: ["FreezePositionY", "FreezeRotation"].
template <>
struct Codec<RigidbodyConstraints> {
    static void Load(RigidbodyConstraints& value, const DataNode& node, LoadContext& ctx);
    static void Copy(RigidbodyConstraints& dst, const RigidbodyConstraints& src,
                     const CopyContext&) {
        dst = src;
    }
    static std::string TypeName() { return "RigidbodyConstraints"; }
};

}  // namespace platform
