// The physics world's internals, shared by its parts: the collider mirror (PhysicsMirror.cpp),
// the Bullet bodies and their steps (PhysicsBodies.cpp), the trigger pass (PhysicsTriggers.cpp),
// the query trees and queries (PhysicsQueries.cpp) and the service itself (PhysicsWorld.cpp).
// Physics-internal: Bullet appears here and in those files only.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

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

using geometry::CastHit;
using geometry::CastResult;
using geometry::WorldShape;

// Metres the query tree's boxes reach beyond their shapes (see Refresh).
inline constexpr btScalar kLeafMargin = 0.1f;
// How many moves ahead a re-inserted leaf reaches, for moves of up to kLeadStep metres.
inline constexpr float kLeadMoves = 4.0f;
inline constexpr float kLeadStep = 0.25f;

// The query tree is split: a layer whose colliders ignore each other (a crowd of enemies) has
// a tree of its own, which its triggers never look into; every other layer shares one tree, so
// queries still walk a single tree where layers mix.
inline constexpr int kShared = 32;
inline constexpr int kTrees = 33;

inline btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform Bt(const Vector3& p, const Quaternion& q) {
    return btTransform(Bt(q), Bt(p));
}
inline Vector3 Glm(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion Glm(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline bool Finite(const Vector3& v) {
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

inline bool LayerIn(int layerMask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u) != 0;
}

inline ColliderRec::Dims DimsOf(const WorldShape& s) {
    ColliderRec::Dims d;
    d.kind = s.kind;
    d.half = s.half;
    d.radius = s.radius;
    d.halfSegment = s.halfSegment;
    return d;
}

inline float BoxMargin(const ColliderRec::Dims& d) {
    // Bullet keeps its contact margin inside the box; small boxes need a smaller one.
    const float smallest = std::min({d.half.x, d.half.y, d.half.z});
    return std::min(0.04f, 0.2f * smallest);
}

inline std::unique_ptr<btCollisionShape> MakeShape(const ColliderRec::Dims& d) {
    if (d.kind == geometry::ShapeKind::Box) {
        auto box = std::make_unique<btBoxShape>(Bt(d.half));
        box->setMargin(BoxMargin(d));
        return box;
    }
    if (d.halfSegment <= 0) return std::make_unique<btSphereShape>(d.radius);
    return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
}

// Dimensions that MakeShape makes the same kind of Bullet shape for.
inline bool SameShapeClass(const ColliderRec::Dims& a, const ColliderRec::Dims& b) {
    return a.kind == b.kind &&
           (a.kind == geometry::ShapeKind::Box || (a.halfSegment <= 0) == (b.halfSegment <= 0));
}

// Gives a shape MakeShape made new dimensions of the same class, in place: the shape becomes
// exactly what MakeShape would make for them, and the objects and compounds pointing at it keep
// it (a growing soul changes its size every frame).
template <class S, class... A>
void RemakeAt(btCollisionShape& shape, A... args) {
    S& s = static_cast<S&>(shape);
    s.~S();
    new (&s) S(args...);
}
inline void ResizeShape(btCollisionShape& shape, const ColliderRec::Dims& d) {
    if (d.kind == geometry::ShapeKind::Box) {
        RemakeAt<btBoxShape>(shape, Bt(d.half));
        static_cast<btBoxShape&>(shape).setMargin(BoxMargin(d));
    } else if (d.halfSegment <= 0) {
        RemakeAt<btSphereShape>(shape, btScalar(d.radius));
    } else {
        RemakeAt<btCapsuleShape>(shape, btScalar(d.radius), btScalar(2 * d.halfSegment));
    }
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

}  // namespace detail

using namespace detail;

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

    void Queue(ColliderRec& r);
    void Queue(BodyRec& b);

    void MarkRebuild(BodyRec& b);

    void AddStatic(ColliderRec& r);

    void RemoveStatic(ColliderRec& r);

    void LeaveBody(ColliderRec& r);

    void InsertLeaf(ColliderRec& r, int k, const btDbvtVolume& volume);
    void RemoveLeaf(ColliderRec& r);

    void Detach(ColliderRec& r);

    static void RelativePose(const ColliderRec& r, const BodyRec& b, Vector3& pos, Quaternion& rot);

    void Refresh(ColliderRec& r, bool resolve);

    void QueueSubtree(GameObject& go);

    void ProcessBodies();

    btVector3 InertiaOf(const BodyRec& b, float mass) const;

    // Bodies never sleep, except a kinematic body without solid colliders (an enemy with only
    // its trigger): it touches nothing in Bullet (its mask is empty), so it is left asleep and
    // Bullet skips its box and velocity updates; its triggers live in the query tree, which
    // follows its transform. A sleeping kinematic body stays asleep in Bullet's own updates.
    static int ActivationOf(const BodyRec& b) {
        return b.kinematic && b.members.empty() ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    }

    void AddBody(BodyRec& b);

    void ApplyProperties(BodyRec& b);

    void RebuildBodies();

    void FreeDead();

    void Sync();

    // -- Stepping -------------------------------------------------------------------------

    void ReAddForFilter(btCollisionObject& o, int layer, bool isBody, int activation = 0);

    void RefreshFilters();

    void PreStep(float dt);

    void WriteBack();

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

    void FindTriggerPairs();

    void MergePairs();

    static void Call(Component& c, EventKind kind, Collider& other);

    static bool HandlesTriggers(const Component& c);
    static bool AnyHandlesTriggers(const GameObject& g);

    static void CallObject(GameObject& target, EventKind kind, const Ref<Collider>& other,
                           Collider& o);

    static void DeliverSide(const Ref<Collider>& self, const Ref<Collider>& other, EventKind kind);

    void DeliverEvents();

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
                           float radius, Vector3& dir);

    void CastAll(const Vector3& origin, const Vector3& direction, float maxDistance, float radius,
                 int layerMask, QueryTriggerInteraction q, bool closest);
    Vector3 rayOrigin{0}, rayDir{0};
    float rayRadius = 0;

    RaycastHit MakeHit(const Found& f) const;

    void Overlaps(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q);
};

}  // namespace platform
