#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace detail {

struct BodyRec;

// What the world keeps for one collider: its shape as last seen, its leaf in the query tree,
// and its part in the Bullet world (a static object of its own, or a child of a body's compound).
struct ColliderRec {
    Collider* owner = nullptr;   // null once the component is gone
    GameObject* host = nullptr;  // the owner's object, whose layer the steps read
    uint64_t id = 0;
    bool live = false;  // between OnEnable and OnDisable
    bool queued = false;
    bool warned = false;  // the bad-size warning was given for the current values
    uint64_t epoch = 0;   // the sync that last refreshed it
    size_t slot = 0;      // in Impl::colliders
    size_t liveIndex = SIZE_MAX;
    size_t triggerIndex = SIZE_MAX;

    btDbvtNode* leaf = nullptr;  // in the query tree: live with a valid shape
    int tree = -1;               // which of the layer trees holds the leaf
    geometry::WorldShape shape;
    bool trigger = false;
    int layer = 0;            // the object's layer, read once per trigger pass
    BodyRec* body = nullptr;  // attached body
    bool member = false;      // a child of that body's compound (solid colliders)
    int childIndex = -1;
    Vector3 relPosition{0, 0, 0};  // pose in the body's frame (members)
    Quaternion relRotation{1, 0, 0, 0};

    std::unique_ptr<btCollisionShape> btShape;  // built for `dims`
    struct Dims {
        geometry::ShapeKind kind = geometry::ShapeKind::Box;
        Vector3 half{0, 0, 0};
        float radius = 0, halfSegment = 0;
        bool operator==(const Dims&) const = default;
    } dims;
    std::unique_ptr<btCollisionObject> object;  // static solid collider
};

struct BodyRec {
    Rigidbody* owner = nullptr;
    uint64_t id = 0;
    bool live = false;
    bool queued = false;
    size_t slot = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inBullet = false;
    bool needsRebuild = false;
    bool kinematic = false;              // as Bullet has it
    bool touches = false;                // its broadphase mask meets anything (set when added)
    std::vector<ColliderRec*> attached;  // every collider attached to it
    std::vector<ColliderRec*> members;   // the solid ones, in its compound
    uint64_t writtenStamp = 0;  // transform counter after the pose was last taken or written
    bool movePosition = false, moveRotation = false;
    Vector3 targetPosition{0, 0, 0};
    Quaternion targetRotation{1, 0, 0, 0};
    Vector3 angularAcceleration{0, 0, 0};  // torque in Acceleration mode, for the next step
};

}  // namespace detail

using detail::BodyRec;
using detail::ColliderRec;
using geometry::CastHit;
using geometry::CastResult;
using geometry::WorldShape;

namespace {

PhysicsWorld* g_World = nullptr;

// Metres the query tree's boxes reach beyond their shapes (see Refresh).
constexpr btScalar kLeafMargin = 0.1f;
// How many moves ahead a re-inserted leaf reaches, for moves of up to kLeadStep metres.
constexpr float kLeadMoves = 4.0f;
constexpr float kLeadStep = 0.25f;

// The query tree is split: a layer whose colliders ignore each other (a crowd of enemies) has
// a tree of its own, which its triggers never look into; every other layer shares one tree, so
// queries still walk a single tree where layers mix.
constexpr int kShared = 32;
constexpr int kTrees = 33;

btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform Bt(const Vector3& p, const Quaternion& q) {
    return btTransform(Bt(q), Bt(p));
}
Vector3 Glm(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
Quaternion Glm(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class T>
void SwapRemove(std::vector<T*>& list, T* item, size_t T::*index) {
    const size_t i = item->*index;
    if (i == SIZE_MAX) return;
    list[i] = list.back();
    list[i]->*index = i;
    list.pop_back();
    item->*index = SIZE_MAX;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool LayerIn(int layerMask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u) != 0;
}

ColliderRec::Dims DimsOf(const WorldShape& s) {
    ColliderRec::Dims d;
    d.kind = s.kind;
    d.half = s.half;
    d.radius = s.radius;
    d.halfSegment = s.halfSegment;
    return d;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderRec::Dims& d) {
    if (d.kind == geometry::ShapeKind::Box) {
        auto box = std::make_unique<btBoxShape>(Bt(d.half));
        // Bullet keeps its contact margin inside the box; small boxes need a smaller one.
        const float smallest = std::min({d.half.x, d.half.y, d.half.z});
        box->setMargin(std::min(0.04f, 0.2f * smallest));
        return box;
    }
    if (d.halfSegment <= 0) return std::make_unique<btSphereShape>(d.radius);
    return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
}

// Layer matrix and "nothing to collide with" for the Bullet broadphase. Each Bullet object keeps
// the layer it was added with in its user index.
struct LayerFilter final : btOverlapFilterCallback {
    const uint32_t* ignore = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const int l0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        const int l1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        if (l0 >= 0 && l0 < 32 && l1 >= 0 && l1 < 32 && ((ignore[l0] >> l1) & 1u)) return false;
        return true;
    }
};

struct Found {
    float distance;
    uint64_t id;
    ColliderRec* rec;
    Vector3 normal;
    bool operator<(const Found& o) const {
        return distance < o.distance || (distance == o.distance && id < o.id);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // Bullet first, so it is destroyed last.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    // Every collider in the world, triggers included, for queries and triggers, by layer.
    btDbvt trees[kTrees];
    uint64_t filled = 0;  // bit k: trees[k] holds leaves
    int insertsSinceRebuild[kTrees] = {};

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<ColliderRec*> live;      // live colliders (valid shape or not)
    std::vector<ColliderRec*> triggers;  // trigger colliders in the tree
    std::vector<ColliderRec*> dirtyColliders;
    std::vector<BodyRec*> dirtyBodies;
    std::vector<BodyRec*> rebuild;
    std::vector<ColliderRec*> deadColliders;
    std::vector<BodyRec*> deadBodies;
    uint64_t lastSync = 0;
    uint64_t lastHierarchy = 0;
    uint64_t epoch = 0;

    Vector3 gravity{0, -9.81f, 0};
    bool hitTriggers = false;
    uint32_t ignore[32] = {};
    bool matrixChanged = false;

    // Scratch, kept between calls so steady queries allocate nothing.
    std::vector<const btDbvtNode*> stack;
    std::vector<Found> found;

    struct Pair {
        uint64_t a, b;  // instance ids, a < b
        Ref<Collider> ca, cb;
        bool operator<(const Pair& o) const { return a < o.a || (a == o.a && b < o.b); }
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
    };
    std::vector<Pair> current, previous;
    std::vector<Event> events;

    Impl() {
        filter.ignore = ignore;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(Bt(gravity));
        // Static objects are marked asleep and moved by hand; only bodies need their boxes
        // refreshed at each step.
        world.setForceUpdateAllAabbs(false);
        stack.reserve(128);
        entries.reserve(128);
    }

    ~Impl() {
        for (auto& b : bodies) {
            if (b->inBullet) world.removeRigidBody(b->body.get());
            if (b->owner) b->owner->SetRecordInternal(nullptr);
        }
        for (auto& c : colliders) {
            if (c->object) world.removeCollisionObject(c->object.get());
            if (c->owner) c->owner->SetRecordInternal(nullptr);
        }
        for (btDbvt& t : trees)
            t.clear();
    }

    // -- Records --------------------------------------------------------------------------

    void Queue(ColliderRec& r) {
        if (r.queued) return;
        r.queued = true;
        dirtyColliders.push_back(&r);
    }
    void Queue(BodyRec& b) {
        if (b.queued) return;
        b.queued = true;
        dirtyBodies.push_back(&b);
    }

    void MarkRebuild(BodyRec& b) {
        // Out of Bullet at once: its compound is about to point at shapes that change.
        if (b.inBullet) {
            world.removeRigidBody(b.body.get());
            b.inBullet = false;
        }
        if (b.needsRebuild) return;
        b.needsRebuild = true;
        rebuild.push_back(&b);
    }

    void AddStatic(ColliderRec& r) {
        btCollisionObject& o = *r.object;
        o.setUserIndex(r.owner->gameObject()->layer);
        world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        o.setActivationState(ISLAND_SLEEPING);
    }

    void RemoveStatic(ColliderRec& r) {
        if (!r.object) return;
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }

    void LeaveBody(ColliderRec& r) {
        if (!r.body) return;
        BodyRec& b = *r.body;
        Erase(b.attached, &r);
        if (r.member) {
            Erase(b.members, &r);
            r.member = false;
            r.childIndex = -1;
            MarkRebuild(b);
        }
        r.body = nullptr;
    }

    void InsertLeaf(ColliderRec& r, int k, const btDbvtVolume& volume) {
        r.tree = k;
        r.leaf = trees[k].insert(volume, &r);
        filled |= uint64_t{1} << k;
        ++insertsSinceRebuild[k];
    }
    void RemoveLeaf(ColliderRec& r) {
        btDbvt& tree = trees[r.tree];
        tree.remove(r.leaf);
        if (!tree.m_root) filled &= ~(uint64_t{1} << r.tree);
        r.leaf = nullptr;
        r.tree = -1;
    }

    void Detach(ColliderRec& r) {
        if (r.leaf) RemoveLeaf(r);
        SwapRemove(triggers, &r, &ColliderRec::triggerIndex);
        RemoveStatic(r);
        LeaveBody(r);
    }

    // The collider's pose in its body's frame, from the local values between them, so that it
    // stays exactly the same while only the body moves.
    static void RelativePose(const ColliderRec& r, const BodyRec& b, Vector3& pos,
                             Quaternion& rot) {
        const Transform* bt = b.owner->transform();
        Vector3 p = r.owner->center();
        Quaternion q = r.shape.localRotation;
        for (const Transform* t = r.owner->transform(); t && t != bt; t = t->parent()) {
            p = t->localRotation() * (t->localScale() * p) + t->localPosition();
            q = t->localRotation() * q;
        }
        pos = bt->lossyScale() * p;
        rot = glm::normalize(q);
    }

    // Brings one collider's part of the world in line with its component.
    void Refresh(ColliderRec& r, bool resolve) {
        r.epoch = epoch;
        Collider* c = r.owner;
        const bool want = c && r.live;
        if (want && r.liveIndex == SIZE_MAX) {
            r.liveIndex = live.size();
            live.push_back(&r);
        } else if (!want) {
            SwapRemove(live, &r, &ColliderRec::liveIndex);
        }
        if (!want) {
            Detach(r);
            return;
        }
        WorldShape s;
        const Collider::ShapeState state = c->WorldShapeInternal(s);
        if (state != Collider::ShapeState::Ok) {
            if (state == Collider::ShapeState::BadSize && !r.warned) {
                r.warned = true;
                Debug::LogWarning("Collider on \"" + c->gameObject()->name + "\" has " +
                                      c->DescribeSizeInternal() +
                                      ": sizes must be above 0; it is left out of physics",
                                  c);
            }
            Detach(r);
            return;
        }
        BodyRec* body = r.body;
        if (resolve || !r.leaf) {
            Rigidbody* rb = c->attachedRigidbody();
            BodyRec* rec = rb ? rb->recordInternal() : nullptr;
            body = rec && rec->live && rec->owner ? rec : nullptr;
        }
        const Vector3 moved = s.center - r.shape.center;
        r.shape = s;
        const geometry::Aabb box = geometry::BoundsOf(s);
        btDbvtVolume volume = btDbvtVolume::FromMM(Bt(box.min), Bt(box.max));
        const int tree = TreeOf(c->gameObject()->layer);
        if (r.leaf && r.tree != tree) RemoveLeaf(r);
        if (!r.leaf) {
            volume.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
            InsertLeaf(r, tree, volume);
        } else {
            // The leaf keeps a box grown by a margin and is re-inserted only when the shape
            // leaves it: a walking crowd moves a few centimetres a frame. A re-inserted box
            // also reaches a few moves ahead of the way it goes, so a steady walker leaves it
            // less often (a jump or teleport gets no lead). Every user of the tree tests the
            // exact shape after the box, so only the work changes.
            const bool steady = glm::dot(moved, moved) <= kLeadStep * kLeadStep;
            trees[r.tree].update(r.leaf, volume,
                                 steady ? Bt(moved * kLeadMoves) : btVector3(0, 0, 0), kLeafMargin);
        }

        const bool trigger = c->isTrigger();
        if (trigger && r.triggerIndex == SIZE_MAX) {
            r.triggerIndex = triggers.size();
            triggers.push_back(&r);
        } else if (!trigger) {
            SwapRemove(triggers, &r, &ColliderRec::triggerIndex);
        }

        if (body != r.body) {
            LeaveBody(r);
            r.body = body;
            if (body) body->attached.push_back(&r);
        }
        const bool solidStatic = !trigger && !body;
        const bool solidMember = !trigger && body;
        if (!solidStatic) RemoveStatic(r);
        if (!solidMember && r.member) {  // became a trigger: it leaves the compound
            Erase(r.body->members, &r);
            r.member = false;
            r.childIndex = -1;
            MarkRebuild(*r.body);
        }
        r.trigger = trigger;
        if (trigger) return;  // triggers live in the query tree only

        const ColliderRec::Dims dims = DimsOf(s);
        if (!r.btShape || !(dims == r.dims)) {
            // Nothing in Bullet may keep pointing at the old shape.
            if (r.member) MarkRebuild(*r.body);
            RemoveStatic(r);
            r.btShape = MakeShape(dims);
            r.dims = dims;
        }

        if (solidStatic) {
            const bool fresh = !r.object;
            if (fresh) {
                r.object = std::make_unique<btCollisionObject>();
                r.object->setCollisionShape(r.btShape.get());
                r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                r.object->setFriction(0.6f);
                r.object->setUserPointer(&r);
            }
            r.object->setWorldTransform(Bt(s.center, s.rotation));
            if (fresh)
                AddStatic(r);
            else
                world.updateSingleAabb(r.object.get());
        } else if (solidMember) {
            Vector3 p;
            Quaternion q;
            RelativePose(r, *body, p, q);
            if (!r.member) {
                body->members.push_back(&r);
                r.member = true;
                MarkRebuild(*body);
            } else if (p != r.relPosition || q != r.relRotation) {
                if (body->inBullet && r.childIndex >= 0) {
                    body->compound->updateChildTransform(r.childIndex, Bt(p, q));
                    world.updateSingleAabb(body->body.get());
                } else {
                    MarkRebuild(*body);
                }
            }
            r.relPosition = p;
            r.relRotation = q;
        }
    }

    void QueueSubtree(GameObject& go) {
        for (const auto& comp : go.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (ColliderRec* r = c->recordInternal()) Queue(*r);
        for (Transform* child : go.transform()->children())
            QueueSubtree(*child->gameObject());
    }

    void ProcessBodies() {
        for (size_t i = 0; i < dirtyBodies.size(); ++i) {
            BodyRec& b = *dirtyBodies[i];
            b.queued = false;
            // Colliders attached now, and those below the body, may change hands.
            for (ColliderRec* r : b.attached)
                Queue(*r);
            if (b.owner) QueueSubtree(*b.owner->gameObject());
            if (b.owner && b.live) {
                MarkRebuild(b);
            } else if (b.inBullet) {
                world.removeRigidBody(b.body.get());
                b.inBullet = false;
            }
            if (!b.owner) deadBodies.push_back(&b);
        }
        dirtyBodies.clear();
    }

    btVector3 InertiaOf(const BodyRec& b, float mass) const {
        btVector3 inertia(0, 0, 0);
        if (b.compound && b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        // A body without solid colliders still turns: as a solid ball of 0.5 m.
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        return inertia;
    }

    // Bodies never sleep, except a kinematic body without solid colliders (an enemy with only
    // its trigger): it touches nothing in Bullet (its mask is empty), so it is left asleep and
    // Bullet skips its box and velocity updates; its triggers live in the query tree, which
    // follows its transform. A sleeping kinematic body stays asleep in Bullet's own updates.
    static int ActivationOf(const BodyRec& b) {
        return b.kinematic && b.members.empty() ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    }

    void AddBody(BodyRec& b) {
        btRigidBody& body = *b.body;
        const Transform* t = b.owner->transform();
        body.setWorldTransform(Bt(t->position(), t->rotation()));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        const bool empty = b.members.empty();
        const int group =
            b.kinematic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
        const int mask = empty ? 0
                         : b.kinematic
                             ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                             : btBroadphaseProxy::AllFilter;
        body.setUserIndex(b.owner->gameObject()->layer);
        world.addRigidBody(&body, group, mask);
        b.touches = mask != 0;
        body.forceActivationState(ActivationOf(b));
        b.inBullet = true;
        b.writtenStamp = Transform::ChangeCounter();
    }

    // Mass, kinematic flag, gravity and constraints, straight from the component. Velocities
    // move between Bullet and the component as the body starts or stops being simulated.
    void ApplyProperties(BodyRec& b) {
        Rigidbody& rb = *b.owner;
        btRigidBody& body = *b.body;
        const bool kinematic = rb.isKinematic();
        const bool wasIn = b.inBullet;
        if (kinematic != b.kinematic && wasIn) {
            world.removeRigidBody(&body);
            b.inBullet = false;
        }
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
        body.setGravity(rb.useGravity() && !kinematic ? Bt(gravity) : btVector3(0, 0, 0));
        const RigidbodyConstraints k = rb.constraints();
        using C = RigidbodyConstraints;
        body.setLinearFactor(btVector3(HasAny(k, C::FreezePositionX) ? 0 : 1,
                                       HasAny(k, C::FreezePositionY) ? 0 : 1,
                                       HasAny(k, C::FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3(HasAny(k, C::FreezeRotationX) ? 0 : 1,
                                        HasAny(k, C::FreezeRotationY) ? 0 : 1,
                                        HasAny(k, C::FreezeRotationZ) ? 0 : 1));
        if (wake) {
            body.setLinearVelocity(Bt(rb.storedVelocityInternal()) * body.getLinearFactor());
            body.setAngularVelocity(Bt(rb.storedAngularVelocityInternal()) *
                                    body.getAngularFactor());
        }
        body.activate(true);
        if (b.inBullet) body.forceActivationState(ActivationOf(b));
        if (wasIn && !b.inBullet && !b.needsRebuild) AddBody(b);
    }

    void RebuildBodies() {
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
            auto compound =
                std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
            for (size_t k = 0; k < b.members.size(); ++k) {
                ColliderRec& r = *b.members[k];
                compound->addChildShape(Bt(r.relPosition, r.relRotation), r.btShape.get());
                r.childIndex = static_cast<int>(k);
            }
            b.body->setCollisionShape(compound.get());
            b.compound = std::move(compound);
            ApplyProperties(b);
            AddBody(b);
        }
        rebuild.clear();
    }

    void FreeDead() {
        for (ColliderRec* r : deadColliders) {
            const size_t slot = r->slot;
            colliders[slot] = std::move(colliders.back());
            colliders[slot]->slot = slot;
            colliders.pop_back();
        }
        deadColliders.clear();
        for (BodyRec* b : deadBodies) {
            for (ColliderRec* r : b->attached) {
                r->body = nullptr;
                r->member = false;
            }
            const size_t slot = b->slot;
            bodies[slot] = std::move(bodies.back());
            bodies[slot]->slot = slot;
            bodies.pop_back();
        }
        deadBodies.clear();
    }

    // Makes the mirror match the scene: lifecycle changes first, then moved transforms.
    void Sync() {
        const uint64_t now = Transform::ChangeCounter();
        const uint64_t hierarchy = Transform::HierarchyCounter();
        if (dirtyColliders.empty() && dirtyBodies.empty() && now == lastSync &&
            hierarchy == lastHierarchy)
            return;
        ++epoch;
        const bool reparented = hierarchy != lastHierarchy;
        ProcessBodies();
        for (size_t i = 0; i < dirtyColliders.size(); ++i) {
            ColliderRec& r = *dirtyColliders[i];
            r.queued = false;
            Refresh(r, true);
            if (!r.owner) deadColliders.push_back(&r);
        }
        dirtyColliders.clear();
        if (now != lastSync) {
            for (size_t i = 0; i < live.size(); ++i) {
                ColliderRec& r = *live[i];
                if (r.epoch != epoch && r.owner->transform()->ChangedSince(lastSync))
                    Refresh(r, reparented);
            }
        }
        RebuildBodies();
        FreeDead();
        // Leaves inserted one by one make a loose tree; a level loading hundreds of colliders
        // gets it rebuilt once, which makes long rays a third cheaper.
        for (int k = 0; k < kTrees; ++k)
            if (insertsSinceRebuild[k] > 32 && insertsSinceRebuild[k] > trees[k].m_leaves / 4) {
                trees[k].optimizeTopDown();
                insertsSinceRebuild[k] = 0;
            }
        lastSync = Transform::ChangeCounter();
        lastHierarchy = Transform::HierarchyCounter();
    }

    // -- Stepping -------------------------------------------------------------------------

    void ReAddForFilter(btCollisionObject& o, int layer, bool isBody, int activation = 0) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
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
    void RefreshFilters() {
        const bool all = matrixChanged;
        matrixChanged = false;
        for (ColliderRec* r : live)
            if (r->object) {
                const int layer = r->owner->gameObject()->layer;
                if (all || layer != r->object->getUserIndex())
                    ReAddForFilter(*r->object, layer, false);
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

    void PreStep(float dt) {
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
                const float linear = 1.0f / (1.0f + rb.drag() * dt);
                const float angular = 1.0f / (1.0f + rb.angularDrag() * dt);
                btVector3 w = body.getAngularVelocity() + Bt(b.angularAcceleration) * dt;
                body.setLinearVelocity(body.getLinearVelocity() * linear * body.getLinearFactor());
                body.setAngularVelocity(w * angular * body.getAngularFactor());
            }
            b.movePosition = b.moveRotation = false;
            b.angularAcceleration = Vector3(0);
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.inBullet || b.kinematic) continue;
            const btTransform& tr = b.body->getWorldTransform();
            b.owner->transform()->SetPositionAndRotation(Glm(tr.getOrigin()),
                                                         Glm(tr.getRotation()));
        }
        const uint64_t now = Transform::ChangeCounter();
        for (auto& b : bodies)
            if (b->inBullet && !b->kinematic) b->writtenStamp = now;
    }

    // -- Triggers -------------------------------------------------------------------------

    // The tree for colliders of `layer` under the current matrix.
    int TreeOf(int layer) const {
        return layer >= 0 && layer < 32 && ((ignore[layer] >> layer) & 1u) ? layer : kShared;
    }

    bool Ignored(int la, int lb) const {
        return la >= 0 && la < 32 && lb >= 0 && lb < 32 && ((ignore[la] >> lb) & 1u);
    }

    template <class Fn>
    void ForEachInBox(const Vector3& min, const Vector3& max, Fn&& fn) {
        const btDbvtVolume box = btDbvtVolume::FromMM(Bt(min), Bt(max));
        for (uint64_t m = filled; m; m &= m - 1)
            ForEachInTree(trees[std::countr_zero(m)], box, fn);
    }

    template <class Fn>
    void ForEachInTree(const btDbvt& tree, const btDbvtVolume& box, Fn& fn) {
        if (!tree.m_root) return;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else {
                fn(static_cast<ColliderRec*>(n->data));
            }
        }
    }

    void FindTriggerPairs() {
        current.clear();
        if (triggers.empty()) {
            MergePairs();
            return;
        }
        // Each collider's layer is read once here rather than once per candidate, and a leaf
        // whose layer (or the matrix) changed since it was placed moves to its tree now. No
        // game code runs until the pairs are found.
        uint64_t shared = 0;  // layers in the shared tree; bit 32: layers outside 0 to 31
        for (ColliderRec* r : live) {
            r->layer = r->host->layer;
            if (!r->leaf) continue;
            const int k = TreeOf(r->layer);
            if (r->tree != k) {
                const btDbvtVolume volume = r->leaf->volume;
                RemoveLeaf(*r);
                InsertLeaf(*r, k, volume);
            }
            if (k == kShared)
                shared |= uint64_t{1} << (r->layer >= 0 && r->layer < 32 ? r->layer : 32);
        }
        const uint64_t occupied = filled & ~(uint64_t{1} << kShared);  // own trees with leaves
        for (ColliderRec* t : triggers) {
            const int lt = t->layer;
            const uint32_t ignored = lt >= 0 && lt < 32 ? ignore[lt] : 0u;
            // A trigger looks into the own trees of the layers it meets, and into the shared
            // one unless it ignores every layer there.
            uint64_t wanted = occupied & ~static_cast<uint64_t>(ignored);
            if (shared & ~static_cast<uint64_t>(ignored)) wanted |= uint64_t{1} << kShared;
            if (!wanted) continue;
            const geometry::Aabb box = geometry::BoundsOf(t->shape);
            const btDbvtVolume volume = btDbvtVolume::FromMM(Bt(box.min), Bt(box.max));
            auto visit = [&](ColliderRec* o) {
                if (o == t) return;
                if (o->trigger && o->id < t->id) return;  // found from the other trigger
                // Neither has a body, or both share one.
                if (t->body == o->body) return;
                if (o->layer >= 0 && o->layer < 32 && ((ignored >> o->layer) & 1u)) return;
                if (!geometry::Overlap(t->shape, o->shape)) return;
                if (t->id < o->id)
                    current.push_back(
                        {t->id, o->id, Ref<Collider>(t->owner), Ref<Collider>(o->owner)});
                else
                    current.push_back(
                        {o->id, t->id, Ref<Collider>(o->owner), Ref<Collider>(t->owner)});
            };
            for (uint64_t m = wanted; m; m &= m - 1)
                ForEachInTree(trees[std::countr_zero(m)], volume, visit);
        }
        MergePairs();
    }

    // Enter, Stay and Exit events from the pairs of the last step and those of this one.
    void MergePairs() {
        std::sort(current.begin(), current.end());
        events.clear();
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
                events.push_back({EventKind::Exit, previous[i].ca, previous[i].cb});
                ++i;
            } else if (i == previous.size() || current[j] < previous[i]) {
                events.push_back({EventKind::Enter, current[j].ca, current[j].cb});
                ++j;
            } else {
                events.push_back({EventKind::Stay, current[j].ca, current[j].cb});
                ++i;
                ++j;
            }
        }
        previous.swap(current);
    }

    static void Call(Component& c, EventKind kind, Collider& other) {
        switch (kind) {
            case EventKind::Enter:
                c.OnTriggerEnter(other);
                break;
            case EventKind::Stay:
                c.OnTriggerStay(other);
                break;
            case EventKind::Exit:
                c.OnTriggerExit(other);
                break;
        }
    }

    static bool HandlesTriggers(const Component& c) {
        return (c.GetType().Phases() & kPhaseTrigger) != 0;
    }
    // Most objects in a crowd have no component that handles triggers: their events cost nothing.
    static bool AnyHandlesTriggers(const GameObject& g) {
        for (const auto& c : g.components())
            if (HandlesTriggers(*c)) return true;
        return false;
    }

    // `target` (active) and `o` (other's collider) were checked by the caller. After each call
    // the walk checks them again: a callback may deactivate either side, unload its scene, or
    // add components (those wait for the next event).
    static void CallObject(GameObject& target, EventKind kind, const Ref<Collider>& other,
                           Collider& o) {
        const Ref<GameObject> go(&target);
        GameObject* g = &target;
        Collider* with = &o;
        const size_t n = target.components().size();
        for (size_t k = 0; k < n; ++k) {
            if (k >= g->components().size()) return;
            Component& c = *g->components()[k];
            if (!HandlesTriggers(c) || c.IsDestroyRequested()) continue;
            Call(c, kind, *with);
            g = go.Get();
            with = other.Get();
            if (!g || !with || !g->activeInHierarchy()) return;
        }
    }

    static void DeliverSide(const Ref<Collider>& self, const Ref<Collider>& other, EventKind kind) {
        Collider* c = self.Get();
        Collider* o = other.Get();
        if (!c || !o || !c->gameObject()->activeInHierarchy()) return;
        // The body the world has it attached to (cheaper than searching the parents again).
        const ColliderRec* rec = c->recordInternal();
        Rigidbody* own = rec && rec->body ? rec->body->owner : nullptr;
        if (own && own->gameObject() == c->gameObject()) own = nullptr;  // one object, one walk
        if (!own || !AnyHandlesTriggers(*own->gameObject())) {
            if (!AnyHandlesTriggers(*c->gameObject())) return;
            own = nullptr;
        }
        const Ref<Rigidbody> body(own);
        CallObject(*c->gameObject(), kind, other, *o);
        if (!own) return;
        c = self.Get();
        o = other.Get();
        Rigidbody* rb = body.Get();
        if (c && o && rb && rb->gameObject()->activeInHierarchy())
            CallObject(*rb->gameObject(), kind, other, *o);
    }

    void DeliverEvents() {
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            if (!e.a.Get() || !e.b.Get()) continue;  // a destroyed collider ends its pairs quietly
            DeliverSide(e.a, e.b, e.kind);
            DeliverSide(e.b, e.a, e.kind);
        }
    }

    // -- Queries --------------------------------------------------------------------------

    bool Accepts(const ColliderRec& r, int layerMask, bool withTriggers) const {
        return (withTriggers || !r.trigger) && LayerIn(layerMask, r.owner->gameObject()->layer);
    }

    bool WithTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && hitTriggers);
    }

    // Visits the leaves whose boxes, grown by `inflate`, the ray meets before `maxDistance`,
    // nearer child first; `fn` may shorten maxDistance (closest-hit searches prune with it).
    template <class Fn>
    void ForEachOnRay(const Vector3& o, const Vector3& d, float& maxDistance, float inflate,
                      Fn&& fn) {
        Vector3 inv;
        for (int i = 0; i < 3; ++i)
            inv[i] = std::fabs(d[i]) > 1e-20f ? 1.0f / d[i] : (d[i] < 0 ? -1e30f : 1e30f);
        auto entry = [&](const btDbvtNode* n, float& t) {
            const btVector3& lo = n->volume.Mins();
            const btVector3& hi = n->volume.Maxs();
            float t0 = 0, t1 = maxDistance;
            for (int i = 0; i < 3; ++i) {
                float a = (lo[i] - inflate - o[i]) * inv[i];
                float b = (hi[i] + inflate - o[i]) * inv[i];
                if (a > b) std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
            }
            t = t0;
            return t0 <= t1;
        };
        // A closest-hit search carries its shortened maxDistance from tree to tree; which tree
        // comes first changes only the work, as a hit at the limit still counts (ties go to
        // the lower id).
        for (uint64_t m = filled; m; m &= m - 1) {
            const btDbvt& tree = trees[std::countr_zero(m)];
            float t;
            if (!entry(tree.m_root, t)) continue;
            entries.clear();
            entries.push_back({tree.m_root, t});
            while (!entries.empty()) {
                const NodeEntry e = entries.back();
                entries.pop_back();
                if (e.t > maxDistance) continue;  // pruned by a nearer hit found meanwhile
                if (e.node->isleaf()) {
                    fn(static_cast<ColliderRec*>(e.node->data));
                    continue;
                }
                float ta, tb;
                const bool ha = entry(e.node->childs[0], ta), hb = entry(e.node->childs[1], tb);
                if (ha && hb) {
                    const bool aFirst = ta <= tb;
                    entries.push_back(aFirst ? NodeEntry{e.node->childs[1], tb}
                                             : NodeEntry{e.node->childs[0], ta});
                    entries.push_back(aFirst ? NodeEntry{e.node->childs[0], ta}
                                             : NodeEntry{e.node->childs[1], tb});
                } else if (ha) {
                    entries.push_back({e.node->childs[0], ta});
                } else if (hb) {
                    entries.push_back({e.node->childs[1], tb});
                }
            }
        }
    }
    struct NodeEntry {
        const btDbvtNode* node;
        float t;
    };
    std::vector<NodeEntry> entries;

    static bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                           float radius, Vector3& dir) {
        if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0) || !(radius >= 0) ||
            !std::isfinite(radius))
            return false;
        const float len = glm::length(direction);
        if (!(len > 1e-20f) || !std::isfinite(len)) return false;
        dir = direction / len;
        return true;
    }

    // All hits (or, with `closest`, the first one) into `found`, in order.
    void CastAll(const Vector3& origin, const Vector3& direction, float maxDistance, float radius,
                 int layerMask, QueryTriggerInteraction q, bool closest) {
        found.clear();
        Vector3 d;
        if (!PrepareRay(origin, direction, maxDistance, radius, d)) return;
        Sync();
        const bool withTriggers = WithTriggers(q);
        float limit = maxDistance;
        ForEachOnRay(origin, d, limit, radius, [&](ColliderRec* r) {
            if (!Accepts(*r, layerMask, withTriggers)) return;
            CastHit h;
            if (geometry::Cast(r->shape, origin, d, limit, radius, h) != CastResult::Hit) return;
            const Found f{h.distance, r->id, r, h.normal};
            if (!closest) {
                found.push_back(f);
            } else if (found.empty() || f < found[0]) {
                found.assign(1, f);
                limit = h.distance;
            }
        });
        std::sort(found.begin(), found.end());
        rayOrigin = origin;
        rayDir = d;
        rayRadius = radius;
    }
    Vector3 rayOrigin{0}, rayDir{0};
    float rayRadius = 0;

    RaycastHit MakeHit(const Found& f) const {
        RaycastHit h;
        h.distance = f.distance;
        h.normal = f.normal;
        h.point = rayOrigin + rayDir * f.distance - f.normal * rayRadius;
        h.collider = f.rec->owner;
        h.rigidbody = f.rec->body ? f.rec->body->owner : nullptr;
        h.transform = h.rigidbody ? h.rigidbody->transform() : h.collider->transform();
        return h;
    }

    void Overlaps(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
        found.clear();
        if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
        Sync();
        const bool withTriggers = WithTriggers(q);
        ForEachInBox(center - Vector3(radius), center + Vector3(radius), [&](ColliderRec* r) {
            if (!Accepts(*r, layerMask, withTriggers)) return;
            if (geometry::OverlapSphere(r->shape, center, radius))
                found.push_back({0.0f, r->id, r, Vector3(0)});
        });
        std::sort(found.begin(), found.end());
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {
    g_World = this;
}

PhysicsWorld::~PhysicsWorld() {
    m_Impl.reset();
    if (g_World == this) g_World = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
    if (g_World) return *g_World;
    return Engine::Current().System<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_World;
}

void PhysicsWorld::Run() {
    Impl& m = *m_Impl;
    const float dt = Engine::Current().settings().fixedDeltaTime;
    m.Sync();
    m.RefreshFilters();
    m.PreStep(dt);
    // One step of exactly dt: no internal sub-stepping or interpolation.
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.Sync();
    m.FindTriggerPairs();
    m.DeliverEvents();
}

Vector3 PhysicsWorld::gravity() const {
    return m_Impl->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    if (!Finite(value)) return;
    Impl& m = *m_Impl;
    m.gravity = value;
    m.world.setGravity(Bt(value));
    for (auto& b : m.bodies)
        if (b->owner && b->live) m.ApplyProperties(*b);
}

bool PhysicsWorld::queriesHitTriggers() const {
    return m_Impl->hitTriggers;
}

void PhysicsWorld::SetQueriesHitTriggers(bool value) {
    m_Impl->hitTriggers = value;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("IgnoreLayerCollision: layers are 0 to 31");
        return;
    }
    Impl& m = *m_Impl;
    const bool was = m.Ignored(a, b);
    if (ignore) {
        m.ignore[a] |= 1u << b;
        m.ignore[b] |= 1u << a;
    } else {
        m.ignore[a] &= ~(1u << b);
        m.ignore[b] &= ~(1u << a);
    }
    if (was != ignore) m.matrixChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return m_Impl->Ignored(a, b);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, QueryTriggerInteraction query, RaycastHit* hit) {
    return SphereCast(origin, 0, direction, maxDistance, layerMask, query, hit);
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             int layerMask, QueryTriggerInteraction query,
                             std::vector<RaycastHit>& out) {
    return SphereCastAll(origin, 0, direction, maxDistance, layerMask, query, out);
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                                  float maxDistance, int layerMask, QueryTriggerInteraction query,
                                  std::span<RaycastHit> out) {
    return SphereCastNonAlloc(origin, 0, direction, maxDistance, layerMask, query, out);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int layerMask, QueryTriggerInteraction query,
                              RaycastHit* hit) {
    Impl& m = *m_Impl;
    m.CastAll(origin, direction, maxDistance, radius, layerMask, query, true);
    if (m.found.empty()) return false;
    if (hit) *hit = m.MakeHit(m.found[0]);
    return true;
}

int PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                float maxDistance, int layerMask, QueryTriggerInteraction query,
                                std::vector<RaycastHit>& out) {
    Impl& m = *m_Impl;
    m.CastAll(origin, direction, maxDistance, radius, layerMask, query, false);
    out.clear();
    for (const Found& f : m.found)
        out.push_back(m.MakeHit(f));
    return static_cast<int>(out.size());
}

int PhysicsWorld::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, int layerMask,
                                     QueryTriggerInteraction query, std::span<RaycastHit> out) {
    Impl& m = *m_Impl;
    m.CastAll(origin, direction, maxDistance, radius, layerMask, query, false);
    const size_t n = std::min(out.size(), m.found.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = m.MakeHit(m.found[i]);
    return static_cast<int>(n);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                QueryTriggerInteraction query, std::vector<Collider*>& out) {
    Impl& m = *m_Impl;
    m.Overlaps(center, radius, layerMask, query);
    out.clear();
    for (const Found& f : m.found)
        out.push_back(f.rec->owner);
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& center, float radius, int layerMask,
                                        QueryTriggerInteraction query, std::span<Collider*> out) {
    Impl& m = *m_Impl;
    m.Overlaps(center, radius, layerMask, query);
    const size_t n = std::min(out.size(), m.found.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = m.found[i].rec->owner;
    return static_cast<int>(n);
}

int PhysicsWorld::ColliderCount() {
    m_Impl->Sync();
    int n = 0;
    for (const ColliderRec* r : m_Impl->live)
        if (r->leaf) ++n;
    return n;
}

int PhysicsWorld::BodyCount() {
    m_Impl->Sync();
    int n = 0;
    for (const auto& b : m_Impl->bodies)
        if (b->inBullet) ++n;
    return n;
}

int PhysicsWorld::TriggerPairCount() const {
    return static_cast<int>(m_Impl->previous.size());
}

// -- Component reports -----------------------------------------------------------------------

void PhysicsWorld::ColliderEnabled(Collider& c) {
    Impl& m = *m_Impl;
    ColliderRec* r = c.recordInternal();
    if (!r) {
        auto owned = std::make_unique<ColliderRec>();
        r = owned.get();
        r->owner = &c;
        r->id = c.GetInstanceID();
        r->host = c.gameObject();
        r->slot = m.colliders.size();
        m.colliders.push_back(std::move(owned));
        c.SetRecordInternal(r);
    }
    r->live = true;
    m.Queue(*r);
}

void PhysicsWorld::ColliderDisabled(Collider& c) {
    if (ColliderRec* r = c.recordInternal()) {
        r->live = false;
        m_Impl->Queue(*r);
    }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (ColliderRec* r = c.recordInternal()) {
        r->warned = false;
        m_Impl->Queue(*r);
    }
}

void PhysicsWorld::ColliderDestroyed(Collider& c) {
    if (ColliderRec* r = c.recordInternal()) {
        r->owner = nullptr;
        r->live = false;
        c.SetRecordInternal(nullptr);
        m_Impl->Queue(*r);
    }
}

void PhysicsWorld::BodyEnabled(Rigidbody& rb) {
    Impl& m = *m_Impl;
    BodyRec* b = rb.recordInternal();
    if (!b) {
        auto owned = std::make_unique<BodyRec>();
        b = owned.get();
        b->owner = &rb;
        b->id = rb.GetInstanceID();
        b->slot = m.bodies.size();
        b->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b->compound.get(),
                                                      btVector3(0.1f, 0.1f, 0.1f));
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->kinematic = rb.isKinematic();
        m.bodies.push_back(std::move(owned));
        rb.SetRecordInternal(b);
    }
    b->live = true;
    m.ApplyProperties(*b);
    if (!b->kinematic) {
        btRigidBody& body = *b->body;
        body.setLinearVelocity(Bt(rb.storedVelocityInternal()) * body.getLinearFactor());
        body.setAngularVelocity(Bt(rb.storedAngularVelocityInternal()) * body.getAngularFactor());
    }
    m.Queue(*b);
}

void PhysicsWorld::BodyDisabled(Rigidbody& rb) {
    BodyRec* b = rb.recordInternal();
    if (!b) return;
    if (!b->kinematic) {
        rb.storedVelocityInternal() = Glm(b->body->getLinearVelocity());
        rb.storedAngularVelocityInternal() = Glm(b->body->getAngularVelocity());
    }
    b->live = false;
    b->movePosition = b->moveRotation = false;
    m_Impl->Queue(*b);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (BodyRec* b = rb.recordInternal())
        if (b->live) m_Impl->ApplyProperties(*b);
}

void PhysicsWorld::BodyDestroyed(Rigidbody& rb) {
    if (BodyRec* b = rb.recordInternal()) {
        b->owner = nullptr;
        b->live = false;
        rb.SetRecordInternal(nullptr);
        m_Impl->Queue(*b);
    }
}

namespace {
bool Simulated(const BodyRec* b) {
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
    if (!Simulated(b)) return;
    btRigidBody& body = *b->body;
    const btVector3 v = Bt(value);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                body.applyCentralForce(v);
                break;
            case ForceMode::Acceleration:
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
    for (const ColliderRec* r : b->attached)
        distance = std::min(distance, std::sqrt(geometry::DistanceSqToPoint(r->shape, center)));
    if (b->attached.empty()) distance = glm::length(com - center);
    if (radius > 0 && distance >= radius) return;
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    const Vector3 from = center - Vector3(0, upwardsModifier, 0);
    Vector3 dir = math::Normalize(com - from);
    if (dir == Vector3(0)) dir = math::Up;
    AddBodyForce(rb, dir * (force * falloff), mode, false);
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    BodyRec* b = rb.recordInternal();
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
