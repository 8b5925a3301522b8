// The object lifecycle: activation, enabling, creation and destruction of objects and components.
#include "platform/object/ComponentRegistry.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/EngineInternal.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::MakeLive(Component& c) {
    auto& st = c.engineState();
    // A hook may have started a nested pass that already made this component live. The outer pass
    // then stops here and OnEnable is not repeated.
    if (st.live) return;
    // Set before OnEnable, so a hook that disables its own component finds it live and MakeDead
    // can undo it.
    st.live = true;
    c.OnEnable();
    if (!st.live) return;  // OnEnable switched it off again
    if (!st.started) {
        // A component that has not started joins no phase list here, only the start queue. The
        // flag keeps it to one entry when it is switched off and on before its start.
        if (!st.startQueued) {
            st.startQueued = true;
            m_PendingStarts.push_back(&c);
        }
        return;
    }
    for (int p = 0; p < 3; ++p)
        if (c.GetType().Phases() & kPhaseBits[p]) m_Phases[p]->Add(c);
}

// Clears the live flag and leaves the phase lists before OnDisable, so a hook that calls back in
// finds the component already off. Remove leaves holes, which keeps the other slots in the list
// unchanged.
void Engine::MakeDead(Component& c) {
    auto& st = c.engineState();
    if (!st.live) return;
    st.live = false;
    for (int p = 0; p < 3; ++p)
        m_Phases[p]->Remove(c);
    c.OnDisable();
}

namespace {
// Lists components in pre-order, parents before children. An inactive object cuts off its whole
// subtree. Only activeSelf is tested, so the ancestors of the root are the caller's to check.
void CollectActive(GameObject& go, std::vector<Component*>& out) {
    if (!go.activeSelf()) return;
    for (auto& c : go.componentsInternal())
        out.push_back(c.get());
    for (Transform* child : go.transform()->children())
        CollectActive(*child->gameObject(), out);
}
}  // namespace

void Engine::Awaken(GameObject& root) {
    GameObject* roots[1] = {&root};
    AwakenRoots(roots, 1);
}

void Engine::AwakenRoots(GameObject* const* roots, size_t count) {
    // Awake of every component first, then OnEnable of every component, parents first. The
    // list is taken before any hook runs, so hooks that add objects never disturb the walk.
    // Hooks may activate other objects, so each nesting level has its own reused buffer:
    // taking a pooled copy allocates nothing once the buffers have grown.
    if (m_AwakenScratch.size() <= m_AwakenDepth) m_AwakenScratch.emplace_back();
    std::vector<Component*>& list = m_AwakenScratch[m_AwakenDepth++];
    list.clear();
    for (size_t r = 0; r < count; ++r)
        CollectActive(*roots[r], list);
    // Components are only deleted at the end of the frame, so the pointers stay valid here.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->engineState().awoken || c->IsDestroyRequested()) continue;
        // An earlier Awake may have switched this object off. The component stays unawoken, and a
        // later activation collects it again.
        if (!c->gameObject()->activeInHierarchy()) continue;
        // Set before the call, so a nested pass that meets this component does not wake it twice.
        c->engineState().awoken = true;
        c->Awake();
    }
    // Everything is tested again because Awake hooks may have disabled, deactivated or marked
    // components. A disabled one has had its Awake and gets OnEnable once SetEnabled switches it
    // on.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->engineState().awoken || c->IsDestroyRequested()) continue;
        if (c->enabled() && c->gameObject()->activeInHierarchy()) MakeLive(*c);
    }
    list.clear();
    --m_AwakenDepth;
}

void Engine::OnObjectCreated(GameObject& root) {
    if (root.activeInHierarchy()) Awaken(root);
}

void Engine::OnObjectsCreated(const std::vector<GameObject*>& roots) {
    // Null and inactive roots drop out. The rest share one AwakenRoots call, so Awake runs across
    // all of them before the first OnEnable.
    std::vector<GameObject*> active;
    for (GameObject* r : roots)
        if (r && r->activeInHierarchy()) active.push_back(r);
    AwakenRoots(active.data(), active.size());
}

void Engine::OnComponentAdded(Component& c) {
    // Nothing is lost on an inactive object: the pass that activates it collects this component
    // too.
    if (!c.gameObject()->activeInHierarchy()) return;
    c.engineState().awoken = true;
    c.Awake();
    if (c.enabled() && c.gameObject()->activeInHierarchy() && !c.IsDestroyRequested()) MakeLive(c);
}

void Engine::DisableHierarchy(GameObject& go) {
    // Children first; then this object's components.
    for (Transform* child : go.transform()->children()) {
        GameObject& cg = *child->gameObject();
        // A child whose own flag is off was not active, so its subtree has nothing to disable.
        if (cg.activeSelf()) DisableHierarchy(cg);
    }
    auto& comps = go.componentsInternal();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        MakeDead(c);
        // Routines and delayed calls end with deactivation, even for a component that was already
        // disabled. SetEnabled(false) goes through MakeDead alone and leaves them running.
        StopOwnedWork(c);
    }
}

void Engine::SetActive(GameObject& go, bool value) {
    if (go.activeSelf() == value) return;
    if (!value) {
        // Must be read before the flag changes. If an ancestor was already inactive, only the flag
        // is stored and no hook runs.
        const bool wasActive = go.activeInHierarchy();
        go.SetActiveSelfInternal(false);
        if (wasActive) DisableHierarchy(go);
        return;
    }
    go.SetActiveSelfInternal(true);
    if (go.activeInHierarchy()) Awaken(go);
}

void Engine::SetEnabled(Component& c, bool value) {
    if (c.enabled() == value) return;
    c.SetEnabledSilently(value);
    // The new flag is kept even when no hook may run yet; AwakenRoots reads it when the object
    // becomes active.
    if (!c.gameObject()->activeInHierarchy() || !c.engineState().awoken) return;
    if (value)
        MakeLive(c);
    else
        MakeDead(c);
}

void Engine::RequestDestroy(Object& object) {
    if (object.IsDestroyRequested()) return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        go->MarkDestroyRequested();
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("A Transform cannot be destroyed; destroy its GameObject", c);
            return;
        }
        c->MarkDestroyRequested();
    } else {
        return;
    }
    // Only marked and queued here. RunDeferredDestruction does the deleting, so pointers held by a
    // walk in progress stay usable.
    m_PendingDestroy.push_back(&object);
}

void Engine::RequestDestroy(Object& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        RequestDestroy(object);
        return;
    }
    // The slot and generation let the later pass see whether the object still exists before it
    // touches the pointer. With a time of 10 and a delay of 2.5 the entry falls due at 12.5.
    m_DelayedDestroy.push_back(
        {m_Time.time + delaySeconds, &object, object.HandleSlot(), object.HandleGeneration()});
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject* go = c.gameObject();
    MakeDead(c);
    StopOwnedWork(c);
    if (c.engineState().awoken) c.OnDestroy();
    auto& comps = go->componentsInternal();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) {
            // Moved out first, so the list no longer holds the component when its destructor runs.
            auto owned = std::move(comps[i]);
            comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
            break;  // `owned` deletes the component here
        }
}

void Engine::DestroyNow(GameObject& go) {
    // Children first, each with OnDisable then OnDestroy.
    while (!go.transform()->children().empty())
        DestroyNow(*go.transform()->children().back()->gameObject());
    auto& comps = go.componentsInternal();
    // Two passes, last component first: every component is off and its work stopped before the
    // first OnDestroy runs.
    for (size_t i = comps.size(); i-- > 0;) {
        Component& c = *comps[i];
        MakeDead(c);
        StopOwnedWork(c);
    }
    for (size_t i = comps.size(); i-- > 0;) {
        Component& c = *comps[i];
        if (c.engineState().awoken) {
            c.engineState().awoken = false;
            c.OnDestroy();
        }
    }
    // Also what ends the loop over children in the caller: each destroyed child removes itself
    // from its parent's list.
    go.transform()->DetachFromParentInternal();
    Scene* scene = go.scene();
    if (scene) {
        auto owned = scene->ReleaseInternal(&go);
        owned.reset();
    }
}

void Engine::RunDeferredDestruction() {
    if (!m_DelayedDestroy.empty()) {
        for (size_t i = 0; i < m_DelayedDestroy.size();) {
            auto& d = m_DelayedDestroy[i];
            if (!Object::IsHandleAlive(d.slot, d.generation)) {
                m_DelayedDestroy.erase(m_DelayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (d.due <= m_Time.time) {
                Object* o = d.object;
                // Erasing moves the next entry into position i, so the index advances only past
                // entries that are not yet due.
                m_DelayedDestroy.erase(m_DelayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
                RequestDestroy(*o);
            } else {
                ++i;
            }
        }
    }
    // OnDestroy may destroy more; those go in the same pass.
    while (!m_PendingDestroy.empty()) {
        m_DestroyRunning.swap(m_PendingDestroy);
        // Destroying a parent also deletes children that may be queued in the same batch. The refs
        // are taken before anything is deleted, so such entries read as null instead of dangling.
        std::vector<Ref<Object>> refs(m_DestroyRunning.begin(), m_DestroyRunning.end());
        m_DestroyRunning.clear();
        for (auto& r : refs) {
            Object* o = r.Get();
            if (!o) continue;  // already gone with a parent
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }  // No list is being walked at the end of the frame.
    m_Components->Compact();
}

void Engine::ForgetComponent(Component& c) {
    m_Components->Remove(c);
    for (int p = 0; p < 3; ++p)
        m_Phases[p]->Remove(c);
    auto& st = c.engineState();
    if (st.startQueued) {
        // The starts being run are only nulled, which keeps that list's length and indexes. The
        // pending list is nulled and then closed up.
        std::replace(m_PendingStarts.begin(), m_PendingStarts.end(), &c,
                     static_cast<Component*>(nullptr));
        std::replace(m_StartsRunning.begin(), m_StartsRunning.end(), &c,
                     static_cast<Component*>(nullptr));
        m_PendingStarts.erase(std::remove(m_PendingStarts.begin(), m_PendingStarts.end(), nullptr),
                              m_PendingStarts.end());
    }
    StopOwnedWork(c);
}

}  // namespace platform
