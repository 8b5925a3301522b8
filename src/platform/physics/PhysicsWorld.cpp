/*
 * Runs the fixed physics step and keeps the settings and counters around it. A step syncs the
 * mirror, simulates, writes poses back, syncs again, then finds the trigger pairs and delivers
 * their events. Settings are stored in the shared Impl, where the step and the queries read them.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletMemory.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/Log.h"

namespace platform {

// ---------------------------------------------------------------------------------------------

namespace {
// The pools come first: nothing of Bullet's may be taken from the heap and given back to them.
std::unique_ptr<PhysicsWorld::Impl> MakeImpl() {
    detail::UseBulletMemoryPools();
    return std::make_unique<PhysicsWorld::Impl>();
}
}  // namespace

PhysicsWorld::PhysicsWorld() : m_Impl(MakeImpl()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().Service<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    return CurrentService<PhysicsWorld>();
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
    // WriteBack has just moved transforms; this second sync brings the mirror up to them before
    // overlaps are tested.
    m.Sync();
    m.FindTriggerPairs();
    // Comes last because callbacks may change the scene; the pairs are already settled by then.
    m.DeliverEvents();
}

Vector3 PhysicsWorld::gravity() const {
    return m_Impl->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    // A NaN or infinite gravity is ignored and the old value stays.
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
        // Both halves are written to keep the matrix symmetric: for layers 3 and 5, bit 5 of
        // ignore[3] and bit 3 of ignore[5].
        m.ignore[a] |= 1u << b;
        m.ignore[b] |= 1u << a;
    } else {
        m.ignore[a] &= ~(1u << b);
        m.ignore[b] &= ~(1u << a);
    }
    // Repeating the current setting does not flag a change.
    if (was != ignore) m.matrixChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return m_Impl->Ignored(a, b);
}

int PhysicsWorld::ColliderCount() {
    m_Impl->Sync();
    // Live colliders without a valid shape have no leaf and are not counted.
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
    // MergePairs swaps the newest pairs into `previous`.
    return static_cast<int>(m_Impl->previous.size());
}

}  // namespace platform
