// The trigger pass: overlapping pairs after each step, and their enter, stay and exit events.
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/Log.h"

namespace platform {

void PhysicsWorld::Impl::FindTriggerPairs() {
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
        if (k == kShared) shared |= uint64_t{1} << (r->layer >= 0 && r->layer < 32 ? r->layer : 32);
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
                current.push_back({t->id, o->id, Ref<Collider>(t->owner), Ref<Collider>(o->owner)});
            else
                current.push_back({o->id, t->id, Ref<Collider>(o->owner), Ref<Collider>(t->owner)});
        };
        for (uint64_t m = wanted; m; m &= m - 1)
            ForEachInTree(trees[std::countr_zero(m)], volume, visit);
    }
    MergePairs();
}

// Enter, Stay and Exit events from the pairs of the last step and those of this one.
void PhysicsWorld::Impl::MergePairs() {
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

void PhysicsWorld::Impl::Call(Component& c, EventKind kind, Collider& other) {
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

bool PhysicsWorld::Impl::HandlesTriggers(const Component& c) {
    return (c.GetType().Phases() & kPhaseTrigger) != 0;
}

// Most objects in a crowd have no component that handles triggers: their events cost nothing.
bool PhysicsWorld::Impl::AnyHandlesTriggers(const GameObject& g) {
    for (const auto& c : g.components())
        if (HandlesTriggers(*c)) return true;
    return false;
}

// `target` (active) and `o` (other's collider) were checked by the caller. After each call
// the walk checks them again: a callback may deactivate either side, unload its scene, or
// add components (those wait for the next event).
void PhysicsWorld::Impl::CallObject(GameObject& target, EventKind kind, const Ref<Collider>& other,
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

void PhysicsWorld::Impl::DeliverSide(const Ref<Collider>& self, const Ref<Collider>& other,
                                     EventKind kind) {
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

void PhysicsWorld::Impl::DeliverEvents() {
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (!e.a.Get() || !e.b.Get()) continue;  // a destroyed collider ends its pairs quietly
        DeliverSide(e.a, e.b, e.kind);
        DeliverSide(e.b, e.a, e.kind);
    }
}

}  // namespace platform
