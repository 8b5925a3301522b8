/*
 * Holds a body's settings and passes its motion on to PhysicsWorld, which does the simulating.
 * Numbers given to the setters and force calls are tested for finiteness first, and a refused call
 * logs a warning and changes nothing. Calls that concern the simulated body then need both a
 * record in m_Rec and a current world; without them velocities fall back to the fields here, while
 * moves and forces are dropped. Enabling mends loaded settings before it registers the body, since
 * loading bypasses the setters. The codec turns constraint names from data into flag bits.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {
// NaN and both infinities fail this, so a single broken component rejects the whole vector.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Bad numbers would poison the simulation; they are refused where they come in.
bool Accept(bool ok, const Rigidbody& rb, const char* what) {
    // The warning carries the body as its context object. The result is handed back so that
    // callers can test and report in one condition.
    if (!ok) Debug::LogWarning(std::string("Rigidbody: ignored an invalid ") + what, &rb);
    return ok;
}

struct ConstraintName {
    const char* name;
    RigidbodyConstraints flags;
};
// Serves both as the lookup table for loading and as the source of the list of names shown in
// error messages, so a name added here is accepted and listed at once. Combined flags such as
// FreezeAll have entries of their own.
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};
}  // namespace

void Rigidbody::Reflect(Registrar<Rigidbody>& r) {
    Rigidbody::DescribeFields(r);
}

void Rigidbody::DescribeFields(Registrar<Rigidbody>& r) {
    r.Field("mass", &Rigidbody::m_Mass);
    r.Field("drag", &Rigidbody::m_Drag);
    r.Field("angularDrag", &Rigidbody::m_AngularDrag);
    r.Field("useGravity", &Rigidbody::m_UseGravity);
    r.Field("isKinematic", &Rigidbody::m_IsKinematic);
    r.Field("constraints", &Rigidbody::m_Constraints);
}

void Codec<RigidbodyConstraints>::Load(RigidbodyConstraints& value, const DataNode& node,
                                       LoadContext& ctx) {
    std::string names;
    // Joins the table's names with commas; the first gets no separator because the string is still
    // empty then.
    for (const ConstraintName& c : kConstraintNames)
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    uint32_t bits = 0;
    // Adds the flags of one node to bits, or reports an error on that node and returns false. The
    // match is exact, including case. "None" is accepted but adds no bits, so beside other names
    // it has no effect.
    auto add = [&](const DataNode& n) {
        if (!n.IsString()) {
            ctx.ExpectedError(n, "a constraint name (" + names + ")");
            return false;
        }
        for (const ConstraintName& c : kConstraintNames)
            if (n.AsString() == c.name) {
                bits |= static_cast<uint32_t>(c.flags);
                return true;
            }
        ctx.Error(n, "unknown constraint \"" + n.AsString() + "\" (" + names + ")");
        return false;
    };
    bool ok = true;
    if (node.IsArray()) {
        // add() stands before "&& ok" so that it still runs after a failure and every wrong entry
        // in the list gets its own error. An empty list passes and gives None.
        for (size_t i = 0; i < node.Size(); ++i)
            ok = add(node[i]) && ok;
    } else {
        ok = add(node);
    }
    // One wrong entry leaves the old value whole rather than half applied. For example
    // FreezePositionY (4) with FreezeRotation (16 + 32 + 64) gives 116.
    if (ok) value = static_cast<RigidbodyConstraints>(bits);
}

Rigidbody::~Rigidbody() {
    // Only a body that still has a record is reported. Current() can be null, in which case there
    // is no world to tell.
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyDestroyed(*this);
}

void Rigidbody::OnEnable() {
    // Data sets the fields directly; what the setters would refuse is mended here.
    if (!(m_Mass > 0) || !std::isfinite(m_Mass)) {
        Debug::LogWarning(
            "Rigidbody mass " + format::General(m_Mass) + " is not above 0; 1 is used", this);
        m_Mass = 1;
    }
    // Loops over pointers so that the correction lands in the fields themselves. Zero drag is
    // valid here, unlike zero mass.
    for (float* drag : {&m_Drag, &m_AngularDrag})
        if (!(*drag >= 0) || !std::isfinite(*drag)) {
            Debug::LogWarning("Rigidbody drag " + format::General(*drag) + " is below 0; 0 is used",
                              this);
            *drag = 0;
        }
    // Comes last so that the world first sees the body with its mended mass and drag.
    PhysicsWorld::Get().BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyDisabled(*this);
}

void Rigidbody::Changed() {
    // Without a record there is nothing to update; the new setting simply stays in its field.
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyChanged(*this);
}

void Rigidbody::SetMass(float value) {
    if (!Accept(value > 0 && std::isfinite(value), *this, "mass (it must be above 0)")) return;
    // An equal value returns early, which spares the world a needless update. The flag and
    // constraint setters do the same.
    if (m_Mass == value) return;
    m_Mass = value;
    Changed();
}

void Rigidbody::SetDrag(float value) {
    if (!Accept(value >= 0 && std::isfinite(value), *this, "drag (it must be 0 or more)")) return;
    // Only stored: unlike a new mass, a new drag is not announced through Changed().
    m_Drag = value;
}

void Rigidbody::SetAngularDrag(float value) {
    if (!Accept(value >= 0 && std::isfinite(value), *this, "angular drag (it must be 0 or more)"))
        return;
    m_AngularDrag = value;
}

void Rigidbody::SetUseGravity(bool value) {
    if (m_UseGravity == value) return;
    m_UseGravity = value;
    Changed();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (m_IsKinematic == value) return;
    m_IsKinematic = value;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    if (m_Constraints == value) return;
    m_Constraints = value;
    Changed();
}

Vector3 Rigidbody::velocity() const {
    // While the world has a record of this body, its answer counts and m_Velocity is not read. The
    // last argument picks the kind: false for linear, true for angular.
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) return w->BodyVelocity(*this, false);
    return m_Velocity;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!Accept(Finite(value), *this, "velocity")) return;
    // Goes either to the world or to the stored field, by the same test as velocity(), so a value
    // set is read back from the same place.
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current())
            return w->SetBodyVelocity(*this, value, false);
    m_Velocity = value;
}

Vector3 Rigidbody::angularVelocity() const {
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) return w->BodyVelocity(*this, true);
    return m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!Accept(Finite(value), *this, "angular velocity")) return;
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current())
            return w->SetBodyVelocity(*this, value, true);
    m_AngularVelocity = value;
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (Accept(Finite(value), *this, "position")) transform()->SetPosition(value);
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (Accept(Finite(value), *this, "rotation")) transform()->SetRotation(value);
}

void Rigidbody::MovePosition(const Vector3& value) {
    if (!Accept(Finite(value), *this, "position")) return;
    // The null pointer marks the part of the pose that was not given, here the rotation. With no
    // record the move is dropped, not kept for later.
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->MoveBody(*this, &value, nullptr);
}

void Rigidbody::MoveRotation(const Quaternion& value) {
    if (!Accept(Finite(value), *this, "rotation")) return;
    // Scaled to unit length before it is handed on, so a quaternion with only w = 2 arrives as w =
    // 1.
    const Quaternion q = glm::normalize(value);
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->MoveBody(*this, nullptr, &q);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Accept(Finite(force), *this, "force")) return;
    // The last argument tells a force (false) from a torque (true), as both share one world call.
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBodyForce(*this, force, mode, false);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Accept(Finite(torque), *this, "torque")) return;
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBodyForce(*this, torque, mode, true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    // Only finiteness is tested, so a radius of zero or below passes and keeps its meaning of no
    // falloff.
    if (!Accept(std::isfinite(force) && std::isfinite(radius) && std::isfinite(upwardsModifier) &&
                    Finite(center),
                *this, "explosion"))
        return;
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current())
            w->AddBodyExplosion(*this, force, center, radius, upwardsModifier, mode);
}

}  // namespace platform
