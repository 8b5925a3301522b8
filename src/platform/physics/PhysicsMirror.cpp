// The collider mirror: records of colliders and bodies, kept in line with the scene.
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/runtime/Log.h"

namespace platform {

// Keeps records of colliders and rigid bodies in line with the scene, and from them the query
// trees, the trigger list, the static Bullet objects and the members of compounds. Component
// reports update a record and, where colliders are concerned, queue it; Sync later handles bodies,
// then queued colliders, then live colliders whose transform changed, and at the end rebuilds
// bodies and frees dead records. Refresh does the work for one collider by comparing the component
// with what the record holds. Bullet holds plain pointers to shapes, so whatever uses a shape must
// leave the world before the shape is replaced.
void PhysicsWorld::Impl::Queue(ColliderRec& r) {
    // A record listed twice would be freed twice by FreeDead once its owner is gone.
    if (r.queued) return;
    r.queued = true;
    dirtyColliders.push_back(&r);
}

void PhysicsWorld::Impl::Queue(BodyRec& b) {
    if (b.queued) return;
    b.queued = true;
    dirtyBodies.push_back(&b);
}

void PhysicsWorld::Impl::MarkRebuild(BodyRec& b) {
    // Out of Bullet at once: its compound is about to point at shapes that change.
    if (b.inBullet) {
        world.removeRigidBody(b.body.get());
        b.inBullet = false;
    }
    if (b.needsRebuild) return;
    b.needsRebuild = true;
    rebuild.push_back(&b);
}

void PhysicsWorld::Impl::AddStatic(ColliderRec& r) {
    btCollisionObject& o = *r.object;
    o.setUserIndex(r.owner->gameObject()->layer);
    // Statics leave their own group out of the mask; kinematic bodies are in that group too, so
    // neither pairs with a static.
    world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    o.setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::RemoveStatic(ColliderRec& r) {
    if (!r.object) return;
    world.removeCollisionObject(r.object.get());
    r.object.reset();
}

void PhysicsWorld::Impl::LeaveBody(ColliderRec& r) {
    if (!r.body) return;
    BodyRec& b = *r.body;
    // The attached list holds the body's triggers and solids, members only the solids in its
    // compound, so only a lost member calls for a rebuild.
    Erase(b.attached, &r);
    if (r.member) {
        Erase(b.members, &r);
        r.member = false;
        r.childIndex = -1;
        MarkRebuild(b);
    }
    r.body = nullptr;
}

void PhysicsWorld::Impl::InsertLeaf(ColliderRec& r, int k, const btDbvtVolume& volume) {
    r.tree = k;
    r.leaf = trees[k].insert(volume, &r);
    // Bit k tells whether tree k holds a leaf: tree 3 sets the value 8. RemoveLeaf clears the bit
    // when the tree runs empty.
    filled |= uint64_t{1} << k;
    ++insertsSinceRebuild[k];
}

void PhysicsWorld::Impl::RemoveLeaf(ColliderRec& r) {
    btDbvt& tree = trees[r.tree];
    tree.remove(r.leaf);
    if (!tree.m_root) filled &= ~(uint64_t{1} << r.tree);
    r.leaf = nullptr;
    r.tree = -1;
}

void PhysicsWorld::Impl::Detach(ColliderRec& r) {
    if (r.leaf) RemoveLeaf(r);
    SwapRemove(triggers, &r, &ColliderRec::triggerIndex);
    RemoveStatic(r);
    LeaveBody(r);
}

// The collider's pose in its body's frame, from the local values between them, so that it
// stays exactly the same while only the body moves.
void PhysicsWorld::Impl::RelativePose(const ColliderRec& r, const BodyRec& b, Vector3& pos,
                                      Quaternion& rot) {
    const Transform* bt = b.owner->transform();
    Vector3 p = r.owner->center();
    Quaternion q = r.shape.localRotation;
    // Stops below the body's own object, so a collider on that object takes no turn here. With
    // centre (1, 0, 0), one child of scale 2 at (0, 3, 0) without rotation gives (2, 3, 0).
    for (const Transform* t = r.owner->transform(); t && t != bt; t = t->parent()) {
        p = t->localRotation() * (t->localScale() * p) + t->localPosition();
        q = t->localRotation() * q;
    }
    // The body's scale goes into the position, because a Bullet body transform has no scale.
    pos = bt->lossyScale() * p;
    rot = glm::normalize(q);
}

// Brings one collider's part of the world in line with its component.
void PhysicsWorld::Impl::Refresh(ColliderRec& r, bool resolve) {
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
    // The collider stays in the live list, so a later change of its transform, such as its scale,
    // tries again.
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
    // The search for the body is skipped for a plain move. A collider without a leaf was detached
    // and lost its link, so it must search too. A body that is disabled counts as none, which
    // makes a solid collider static.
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
        trees[r.tree].update(r.leaf, volume, steady ? Bt(moved * kLeadMoves) : btVector3(0, 0, 0),
                             kLeafMargin);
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
    // A solid collider is either a static object or a member of a body's compound, a trigger
    // neither; what no longer fits is taken away first.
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
    if (!r.btShape || !SameShapeClass(dims, r.dims)) {
        // Nothing in Bullet may keep pointing at the old shape.
        if (r.member) MarkRebuild(*r.body);
        RemoveStatic(r);
        // Frees the old shape. As the static object was removed, the code below makes a fresh one
        // on the new shape.
        r.btShape = MakeShape(dims);
        r.dims = dims;
    } else if (!(dims == r.dims)) {
        // A new size of the same shape: resized in place. A static object's box follows below;
        // a kinematic body's compound takes the child's new box; a dynamic body is rebuilt, as
        // its mass spreads differently.
        ResizeShape(*r.btShape, dims);
        r.dims = dims;
        if (r.member) {
            BodyRec& b = *r.body;
            if (b.inBullet && b.kinematic && r.childIndex >= 0) {
                // Setting the same transform again makes the compound work out the child's box
                // from the resized shape.
                b.compound->updateChildTransform(r.childIndex,
                                                 b.compound->getChildTransform(r.childIndex));
                world.updateSingleAabb(b.body.get());
            } else {
                MarkRebuild(b);
            }
        }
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
            // The child index stays -1 until RebuildBodies sets it, so a further change before
            // then goes to MarkRebuild again, which does nothing more.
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

void PhysicsWorld::Impl::QueueSubtree(GameObject& go) {
    for (const auto& comp : go.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()))
            if (ColliderRec* r = c->recordInternal()) Queue(*r);
    for (Transform* child : go.transform()->children())
        QueueSubtree(*child->gameObject());
}

void PhysicsWorld::Impl::ProcessBodies() {
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodyRec& b = *dirtyBodies[i];
        b.queued = false;
        // Colliders attached now, and those below the body, may change hands.
        for (ColliderRec* r : b.attached)
            Queue(*r);
        // The list above covers colliders moved away from this body, the subtree those it may
        // gain, such as ones that were static while it was disabled.
        if (b.owner) QueueSubtree(*b.owner->gameObject());
        if (b.owner && b.live) {
            // Also done for a body without colliders, as RebuildBodies is what puts a newly
            // enabled body into the world.
            MarkRebuild(b);
        } else if (b.inBullet) {
            world.removeRigidBody(b.body.get());
            b.inBullet = false;
        }
        // Freed only at the end of Sync: colliders refreshed before that still point at the record
        // and leave it by LeaveBody.
        if (!b.owner) deadBodies.push_back(&b);
    }
    dirtyBodies.clear();
}

void PhysicsWorld::Impl::FreeDead() {
    for (ColliderRec* r : deadColliders) {
        const size_t slot = r->slot;
        // The last record takes the freed slot: with 5 records and slot 1 dead, record 4 moves to
        // 1. If the dead one is last, it moves onto itself and pop_back frees it.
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
void PhysicsWorld::Impl::Sync() {
    const uint64_t now = Transform::ChangeCounter();
    const uint64_t hierarchy = Transform::HierarchyCounter();
    // Calls with no change in between end here at once.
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
            // Each record here has an owner: destroyed colliders were queued and left the live
            // list in the loop above. After a reparenting the moved ones look up their body again.
            if (r.epoch != epoch && r.owner->transform()->ChangedSince(lastSync))
                Refresh(r, reparented);
        }
    }
    // Comes before FreeDead: a dead body whose colliders just left is still listed for a rebuild,
    // and is skipped there by its null owner.
    RebuildBodies();
    FreeDead();
    // Leaves inserted one by one make a loose tree; a level loading hundreds of colliders
    // gets it rebuilt once, which makes long rays a third cheaper.
    for (int k = 0; k < kTrees; ++k)
        if (insertsSinceRebuild[k] > 32 && insertsSinceRebuild[k] > trees[k].m_leaves / 4) {
            // Needs more than 32 inserts and more than a quarter of the leaves: 33 for a tree of
            // 100, 51 for one of 200.
            trees[k].optimizeTopDown();
            insertsSinceRebuild[k] = 0;
        }
    lastSync = Transform::ChangeCounter();
    lastHierarchy = Transform::HierarchyCounter();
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
        // The component is going away, so the link is cut on both sides now; the record lives on
        // until Sync has taken it out of the world.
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
        // No motion state, as poses pass through PreStep and WriteBack. The inertia is a
        // placeholder that ApplyProperties replaces.
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b->compound.get(),
                                                      btVector3(0.1f, 0.1f, 0.1f));
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        b->body = std::make_unique<btRigidBody>(info);
        // Without this flag Bullet would put the world's gravity over the body's own each time it
        // is added.
        b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->kinematic = rb.isKinematic();
        m.bodies.push_back(std::move(owned));
        rb.SetRecordInternal(b);
    }
    b->live = true;
    m.ApplyProperties(*b);
    // Comes after ApplyProperties, because the freeze factors must be set first.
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
    // Saved so that they can be read while disabled and come back on enabling. A kinematic body's
    // are already in the component.
    if (!b->kinematic) {
        rb.storedVelocityInternal() = Glm(b->body->getLinearVelocity());
        rb.storedAngularVelocityInternal() = Glm(b->body->getAngularVelocity());
    }
    b->live = false;
    b->movePosition = b->moveRotation = false;
    m_Impl->Queue(*b);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    // Applied at once without Sync, as no collider changes hands. A disabled body takes up the
    // changes in BodyEnabled.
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

}  // namespace platform
