/*
 * Copies an object tree in two passes and then brings the copy to life. The first pass builds the
 * objects and components and records each original with its copy in the CopyContext; the second
 * copies fields, using that map to redirect references. InstantiateWith then places the inactive
 * root, restores its active flag and reports it to the engine, in that order. The public overloads
 * differ only in the pose arguments they pass and in the check for an empty template.
 */
#include "platform/scene/Instantiate.h"

#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

// Queued while the tree is built, so that field copying can wait until the last copy exists.
struct ComponentPair {
    const Component* original;
    Component* copy;
};

// Copies one object, then recurses into its children, so pairs lists a parent's components before
// those of its children. A null parentCopy marks the root.
GameObject* CopyNode(const GameObject& src, Transform* parentCopy, Scene& scene, CopyContext& ctx,
                     std::vector<ComponentPair>& pairs) {
    auto owned = std::make_unique<GameObject>(src.name);
    GameObject* go = owned.get();
    go->tag = src.tag;
    go->layer = src.layer;
    go->isStatic = src.isStatic;
    // The root stays inactive until the whole copy is ready, so nothing wakes up half-copied.
    go->SetActiveSelfInternal(parentCopy ? src.activeSelf() : false);
    go->SetSceneInternal(&scene);
    // The scene owns the object from here on; go stays usable because only the unique_ptr moves.
    scene.AdoptInternal(std::move(owned));
    Transform* t = go->transform();
    if (parentCopy) t->SetParent(parentCopy, false);
    const Transform* st = src.transform();
    t->SetLocalPosition(st->localPosition());
    t->SetLocalRotation(st->localRotation());
    t->SetLocalScale(st->localScale());
    ctx.remap[&src] = go;
    // The component loop below starts at 1 and skips the Transform, so references to it would find
    // no copy without this entry.
    ctx.remap[st] = t;

    const auto& comps = src.components();
    for (size_t i = 1; i < comps.size(); ++i) {  // [0] is the Transform
        const Component* c = comps[i].get();
        if (c->IsDestroyRequested()) continue;
        const TypeInfo& type = c->GetType();
        std::unique_ptr<Component> copy = type.CreateComponent();
        // A type that cannot be created costs only this component: it gets no entry in remap or
        // pairs, and the rest of the tree is still copied.
        if (!copy) {
            Debug::LogError("Cannot copy a component of type " + type.Name(), &src);
            continue;
        }
        copy->AttachInternal(go, &type);
        copy->SetEnabledSilently(c->enabled());
        ctx.remap[c] = copy.get();
        pairs.push_back({c, copy.get()});
        go->componentsInternal().push_back(std::move(copy));
    }
    for (const Transform* child : st->children()) {
        const GameObject& cg = *child->gameObject();
        if (!cg.IsDestroyRequested()) CopyNode(cg, t, scene, ctx, pairs);
    }
    return go;
}

}  // namespace

namespace detail {

GameObject* CopyHierarchy(const GameObject& original, Scene& scene, CopyContext& ctx) {
    std::vector<ComponentPair> pairs;
    GameObject* root = CopyNode(original, nullptr, scene, ctx, pairs);
    // Every copy exists now, so references inside the hierarchy can find theirs.
    for (const ComponentPair& p : pairs) {
        // Both addresses are taken as Component before the type is lost to void*. Under multiple
        // inheritance a derived pointer can hold a different address, so the two sides must keep
        // the same base.
        const void* src = static_cast<const Component*>(p.original);
        void* dst = static_cast<Component*>(p.copy);
        p.copy->GetType().ForEachField([&](const FieldBase& f) { f.Copy(dst, src, ctx); });
    }
    return root;
}

GameObject* InstantiateWith(const GameObject& original, Transform* parent, bool worldPositionStays,
                            const Vector3* position, const Quaternion* rotation, CopyContext& ctx) {
    Engine& e = Engine::Current();
    Scene* scene = parent ? parent->gameObject()->scene() : e.ActiveScene();
    // Reached when there is no active scene, or when the parent itself belongs to none.
    if (!scene) scene = &e.CreateScene("Untitled");
    GameObject* root = CopyHierarchy(original, *scene, ctx);
    root->name = original.name + "(Clone)";
    Transform* t = root->transform();
    const Transform* ot = original.transform();
    // The root has no parent yet, so the world scale can be written as its local scale;
    // SetParent(parent, true) then keeps the world pose.
    if (!parent || worldPositionStays) {
        t->SetPosition(ot->position());
        t->SetRotation(ot->rotation());
        t->SetLocalScale(ot->lossyScale());
        if (parent) t->SetParent(parent, true);
    } else {
        // Keeps the local pose set by CopyNode: local position (1,0,0) under an unrotated,
        // unscaled parent at (5,0,0) ends up at (6,0,0) in the world.
        t->SetParent(parent, false);
    }
    // Comes after parenting, so the given values are world values whatever the parent's pose.
    if (position) t->SetPosition(*position);
    if (rotation) t->SetRotation(*rotation);
    // Restored only once fields, parent and pose are final, so OnObjectCreated receives a finished
    // object.
    root->SetActiveSelfInternal(original.activeSelf());
    e.OnObjectCreated(*root);
    return root;
}

}  // namespace detail

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    CopyContext ctx;
    return detail::InstantiateWith(original, parent, worldPositionStays, nullptr, nullptr, ctx);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    CopyContext ctx;
    return detail::InstantiateWith(original, parent, false, &position, &rotation, ctx);
}

GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    return Instantiate(*original.get(), parent, worldPositionStays);
}

GameObject* Instantiate(const Template& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    if (!original) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    return Instantiate(*original.get(), position, rotation, parent);
}

}  // namespace platform
