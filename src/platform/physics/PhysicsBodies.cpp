// Bullet bodies: building, stepping and writing back, and the body operations of rigid bodies.
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/Log.h"

namespace platform {

// Builds Bullet rigid bodies from body records, feeds them before a step and copies poses back
// after it. RebuildBodies makes a compound from a record's member colliders, ApplyProperties then
// loads mass, flags and constraints, and AddBody puts the body into the world, in that order.
// PreStep hands over pending moves, drag and angular acceleration; WriteBack returns the poses of
// non-kinematic bodies. Velocity lives in Bullet while a record is live and not kinematic,
// otherwise in the component's stored values. A record's writtenStamp separates transform changes
// made elsewhere from those written here.
btVector3 PhysicsWorld::Impl::InertiaOf(const BodyRec& b, float mass) const {
    // Starts at zero so that a missing or empty compound ends in the ball below: 2/5 * mass * 0.5
    // * 0.5 = 0.1 * mass, so 10 kg gives 1 on each axis.
    btVector3 inertia(0, 0, 0);
    if (b.compound && b.compound->getNumChildShapes() > 0)
        b.compound->calculateLocalInertia(mass, inertia);
    // A body without solid colliders still turns: as a solid ball of 0.5 m.
    if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    return inertia;
}

void PhysicsWorld::Impl::AddBody(BodyRec& b) {
    btRigidBody& body = *b.body;
    const Transform* t = b.owner->transform();
    body.setWorldTransform(Bt(t->position(), t->rotation()));
    // Bullet gets a kinematic body's velocity from the gap between these two poses, so an old
    // interpolation pose would give it a false push.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    const bool empty = b.members.empty();
    // Kinematic bodies share the static group and leave that group out of their mask, so they pair
    // with neither statics nor each other. A body without members gets mask 0 and forms no pairs.
    const int group =
        b.kinematic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    const int mask = empty         ? 0
                     : b.kinematic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                                   : btBroadphaseProxy::AllFilter;
    body.setUserIndex(b.owner->gameObject()->layer);
    world.addRigidBody(&body, group, mask);
    b.touches = mask != 0;
    // Set after adding, because Bullet then puts a body flagged static to sleep, and mass 0 gives
    // kinematic bodies that flag.
    body.forceActivationState(ActivationOf(b));
    b.inBullet = true;
    b.writtenStamp = Transform::ChangeCounter();
}

// Mass, kinematic flag, gravity and constraints, straight from the component. Velocities
// move between Bullet and the component as the body starts or stops being simulated.
void PhysicsWorld::Impl::ApplyProperties(BodyRec& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic();
    const bool wasIn = b.inBullet;
    // Group and mask are fixed when a body is added, so a switch of the kinematic flag takes it
    // out here and the last line adds it again.
    if (kinematic != b.kinematic && wasIn) {
        world.removeRigidBody(&body);
        b.inBullet = false;
    }
    // Must run before the velocities are zeroed below. A body that is not live had its velocities
    // stored by BodyDisabled.
    if (b.live && kinematic && !b.kinematic) {
        rb.storedVelocityInternal() = Glm(body.getLinearVelocity());
        rb.storedAngularVelocityInternal() = Glm(body.getAngularVelocity());
    }
    const bool wake = b.live && !kinematic && b.kinematic;
    b.kinematic = kinematic;
    int flags = body.getCollisionFlags();
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(rb.mass(), InertiaOf(b, rb.mass()));
    }
    body.updateInertiaTensor();
    // Follows setMassProps because Bullet turns this acceleration into a force with the current
    // mass.
    body.setGravity(rb.useGravity() && !kinematic ? Bt(gravity) : btVector3(0, 0, 0));
    const RigidbodyConstraints k = rb.constraints();
    using C = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasAny(k, C::FreezePositionX) ? 0 : 1,
                                   HasAny(k, C::FreezePositionY) ? 0 : 1,
                                   HasAny(k, C::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasAny(k, C::FreezeRotationX) ? 0 : 1,
                                    HasAny(k, C::FreezeRotationY) ? 0 : 1,
                                    HasAny(k, C::FreezeRotationZ) ? 0 : 1));
    // Needs the factors set above: a stored (3, 2, 0) with Y frozen starts as (3, 0, 0).
    if (wake) {
        body.setLinearVelocity(Bt(rb.storedVelocityInternal()) * body.getLinearFactor());
        body.setAngularVelocity(Bt(rb.storedAngularVelocityInternal()) * body.getAngularFactor());
    }
    body.activate(true);
    if (b.inBullet) body.forceActivationState(ActivationOf(b));
    // Adds back only a body this call took out. One waiting for a rebuild is left to
    // RebuildBodies, since its old compound may point at shapes that have changed.
    if (wasIn && !b.inBullet && !b.needsRebuild) AddBody(b);
}

void PhysicsWorld::Impl::RebuildBodies() {
    for (size_t i = 0; i < rebuild.size(); ++i) {
        BodyRec& b = *rebuild[i];
        b.needsRebuild = false;
        if (!b.owner || !b.live) continue;
        if (b.inBullet) {
            world.removeRigidBody(b.body.get());
            b.inBullet = false;
        }
        std::sort(b.members.begin(), b.members.end(),
                  [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
        for (size_t k = 0; k < b.members.size(); ++k) {
            ColliderRec& r = *b.members[k];
            compound->addChildShape(Bt(r.relPosition, r.relRotation), r.btShape.get());
            r.childIndex = static_cast<int>(k);
        }
        // The body must let go of the old compound before the move below frees it.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        // Comes before AddBody, which picks the group by b.kinematic, and after the new compound
        // is in place, which the inertia is worked out from.
        ApplyProperties(b);
        AddBody(b);
    }
    rebuild.clear();
}

// Removing the object drops its pairs, and adding it lets them form under the new layer. It must
// be in the world, or it has no proxy to read.
void PhysicsWorld::Impl::ReAddForFilter(btCollisionObject& o, int layer, bool isBody,
                                        int activation) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    // Copied first, because removal destroys the proxy.
    const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
    o.setUserIndex(layer);
    if (isBody) {
        auto& body = static_cast<btRigidBody&>(o);
        world.removeRigidBody(&body);
        world.addRigidBody(&body, group, mask);
        body.forceActivationState(activation);
    } else {
        world.removeCollisionObject(&o);
        world.addCollisionObject(&o, group, mask);
        o.setActivationState(ISLAND_SLEEPING);
    }
}

// Pairs only form when objects are added or start to touch, so a changed layer or layer
// matrix takes effect by adding the object again.
void PhysicsWorld::Impl::RefreshFilters() {
    const bool all = matrixChanged;
    matrixChanged = false;
    for (ColliderRec* r : live)
        if (r->object) {
            const int layer = r->owner->gameObject()->layer;
            if (all || layer != r->object->getUserIndex()) ReAddForFilter(*r->object, layer, false);
        }
    // A body that touches nothing forms no pairs, whatever its layer; it is added again,
    // with its layer then, once it has solid colliders or stops being kinematic.
    for (auto& b : bodies)
        if (b->inBullet && b->touches) {
            const int layer = b->owner->gameObject()->layer;
            if (all || layer != b->body->getUserIndex())
                ReAddForFilter(*b->body, layer, true, ActivationOf(*b));
        }
}

void PhysicsWorld::Impl::PreStep(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inBullet) continue;
        // A kinematic body that touches nothing has no pose that matters in Bullet (it is
        // taken again when the body is added back); only its moves are carried out.
        if (b.kinematic && !b.touches && !b.movePosition && !b.moveRotation) {
            b.angularAcceleration = Vector3(0);
            continue;
        }
        Rigidbody& rb = *b.owner;
        btRigidBody& body = *b.body;
        Transform* t = rb.transform();
        if (b.kinematic) {
            // Bullet derives a kinematic body's velocity from its last pose to this one.
            // Moves by MovePosition/MoveRotation keep that velocity, so they push what is
            // in the way; a transform set directly is a teleport and pushes nothing.
            // A body whose transform has not changed since it was last taken keeps its pose
            // (each step ends with the interpolation pose equal to it: no velocity).
            if (b.movePosition || b.moveRotation) {
                if (b.movePosition) t->SetPosition(b.targetPosition);
                if (b.moveRotation) t->SetRotation(b.targetRotation);
                // The interpolation pose stays at the old place: a move of 0.1 m in a step of 0.02
                // s becomes 5 m/s.
                body.setWorldTransform(Bt(t->position(), t->rotation()));
                b.writtenStamp = Transform::ChangeCounter();
            } else if (t->ChangedSince(b.writtenStamp)) {
                body.setWorldTransform(Bt(t->position(), t->rotation()));
                body.setInterpolationWorldTransform(body.getWorldTransform());
                b.writtenStamp = Transform::ChangeCounter();
            }
        } else {
            if (b.movePosition || b.moveRotation) {
                btTransform tr = body.getWorldTransform();
                if (b.movePosition) tr.setOrigin(Bt(b.targetPosition));
                if (b.moveRotation) tr.setRotation(Bt(b.targetRotation));
                body.setWorldTransform(tr);
                body.setInterpolationWorldTransform(tr);
            } else if (t->ChangedSince(b.writtenStamp)) {
                body.setWorldTransform(Bt(t->position(), t->rotation()));
                body.setInterpolationWorldTransform(body.getWorldTransform());
            }
            // Stays above 0 and at most 1 for drag of 0 or more, so drag cannot reverse a body:
            // drag 2 at 0.02 s gives 1 / 1.04, about 0.96. BodyEnabled sets Bullet's own damping
            // to 0, so drag acts only here.
            const float linear = 1.0f / (1.0f + rb.drag() * dt);
            const float angular = 1.0f / (1.0f + rb.angularDrag() * dt);
            // Added as an acceleration, so inertia plays no part: 10 rad/s² over 0.02 s adds 0.2
            // rad/s.
            btVector3 w = body.getAngularVelocity() + Bt(b.angularAcceleration) * dt;
            body.setLinearVelocity(body.getLinearVelocity() * linear * body.getLinearFactor());
            body.setAngularVelocity(w * angular * body.getAngularFactor());
        }
        // Requests last for one step.
        b.movePosition = b.moveRotation = false;
        b.angularAcceleration = Vector3(0);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inBullet || b.kinematic) continue;
        const btTransform& tr = b.body->getWorldTransform();
        b.owner->transform()->SetPositionAndRotation(Glm(tr.getOrigin()), Glm(tr.getRotation()));
    }
    // Read once after the last write: moving one body's transform can also move another's below
    // it, and an earlier stamp would make PreStep take that for a change by game code.
    const uint64_t now = Transform::ChangeCounter();
    for (auto& b : bodies)
        if (b->inBullet && !b->kinematic) b->writtenStamp = now;
}

namespace {
bool Simulated(const BodyRec* b) {
    // True also for a body waiting to be rebuilt: out of the world, its Bullet body still holds
    // its velocities.
    return b && b->live && !b->kinematic;
}
}  // namespace

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
    const BodyRec* b = rb.recordInternal();
    if (!Simulated(b)) {
        auto& self = const_cast<Rigidbody&>(rb);
        return angular ? self.storedAngularVelocityInternal() : self.storedVelocityInternal();
    }
    return Glm(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& value, bool angular) {
    BodyRec* b = rb.recordInternal();
    if (!Simulated(b)) {
        (angular ? rb.storedAngularVelocityInternal() : rb.storedVelocityInternal()) = value;
        return;
    }
    btRigidBody& body = *b->body;
    if (angular)
        body.setAngularVelocity(Bt(value) * body.getAngularFactor());
    else
        body.setLinearVelocity(Bt(value) * body.getLinearFactor());
    body.activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& value, ForceMode mode, bool torque) {
    BodyRec* b = rb.recordInternal();
    // Forces on a body that is not simulated are dropped, not stored for later.
    if (!Simulated(b)) return;
    btRigidBody& body = *b->body;
    const btVector3 v = Bt(value);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                body.applyCentralForce(v);
                break;
            case ForceMode::Acceleration:
                // Bullet divides by the mass again, so it cancels out: 10 m/s² on 2 kg is applied
                // as 20 N.
                body.applyCentralForce(v * rb.mass());
                break;
            case ForceMode::Impulse:
                body.applyCentralImpulse(v);
                break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + v * body.getLinearFactor());
                break;
        }
    } else {
        switch (mode) {
            case ForceMode::Force:
                body.applyTorque(v);
                break;
            case ForceMode::Acceleration:
                // Summed up until PreStep, which multiplies it by the step length; a torque would
                // need the inertia.
                b->angularAcceleration += value;
                break;
            case ForceMode::Impulse:
                body.applyTorqueImpulse(v);
                break;
            case ForceMode::VelocityChange:
                body.setAngularVelocity(body.getAngularVelocity() + v * body.getAngularFactor());
                break;
        }
    }
    body.activate(true);
}

void PhysicsWorld::AddBodyExplosion(Rigidbody& rb, float force, const Vector3& center, float radius,
                                    float upwardsModifier, ForceMode mode) {
    BodyRec* b = rb.recordInternal();
    if (!Simulated(b)) return;
    Impl& m = *m_Impl;
    m.Sync();
    const Vector3 com = rb.worldCenterOfMass();
    float distance = std::numeric_limits<float>::infinity();
    // The nearest collider counts, triggers included, so a large body is hit by its near side.
    // Without colliders the centre of mass stands in.
    for (const ColliderRec* r : b->attached)
        distance = std::min(distance, std::sqrt(geometry::DistanceSqToPoint(r->shape, center)));
    if (b->attached.empty()) distance = glm::length(com - center);
    if (radius > 0 && distance >= radius) return;
    // Falls off in a line: distance 4 of radius 10 gives 0.6. A radius of 0 or less means no limit
    // and full force.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Lowering the source tilts the push upwards; the distance above still uses the real centre.
    // With the centre of mass 3 m to the side and a modifier of 3, the push goes up at 45 degrees.
    const Vector3 from = center - Vector3(0, upwardsModifier, 0);
    Vector3 dir = math::Normalize(com - from);
    if (dir == Vector3(0)) dir = math::Up;
    AddBodyForce(rb, dir * (force * falloff), mode, false);
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    BodyRec* b = rb.recordInternal();
    // Only noted here and carried out by PreStep, for kinematic bodies too; a later call before
    // the step replaces the earlier target. A null part is left alone.
    if (!b || !b->live) return;
    if (position) {
        b->movePosition = true;
        b->targetPosition = *position;
    }
    if (rotation) {
        b->moveRotation = true;
        b->targetRotation = *rotation;
    }
}

}  // namespace platform
