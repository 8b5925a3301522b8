/*
 * Keeps a list of components per type and enters a component under its exact type and its bases.
 * The component remembers its slot in each list, so removal blanks those entries without a search
 * and leaves the others in place. Compact later closes the holes and rewrites the slots, so list
 * positions hold only until then.
 */
#include "platform/object/ComponentRegistry.h"

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
// Lists with fewer holes than this are left as they are.
constexpr size_t kCompactAt = 16;
}  // namespace

ComponentRegistry::ComponentRegistry() {
    m_Lists.reserve(256);
    m_Types.reserve(256);
}

ComponentRegistry::~ComponentRegistry() = default;

void ComponentRegistry::Grow(uint32_t index) {
    // Both vectors share one index and must grow together. An index below the current size would
    // cut lists off.
    m_Lists.resize(index + 1);
    m_Types.resize(index + 1, nullptr);
}

void ComponentRegistry::Add(Component& c) {
    const TypeInfo& exact = c.GetType();
    // Transforms stay unlisted with depth 0, so Remove does nothing for them.
    if (&exact == &TypeOf<Transform>()) return;
    auto& st = c.engineState();
    uint8_t depth = 0;
    // Registration keeps chains within kMaxDepth (Component included).
    for (const TypeInfo* t = &exact; t && depth < kMaxDepth; t = t->Base()) {
        TypeList& list = Of(*t);
        m_Types[t->Index()] = t;
        st.registrySlots[depth++] = static_cast<uint32_t>(list.items.size());
        list.items.push_back(&c);
    }
    st.registryDepth = depth;
}

void ComponentRegistry::Remove(Component& c) {
    auto& st = c.engineState();
    const TypeInfo* t = &c.GetType();
    // Walks the chain in the order Add used, so k matches the recorded slot.
    for (uint8_t k = 0; k < st.registryDepth; ++k, t = t->Base()) {
        TypeList& list = m_Lists[t->Index()];
        list.items[st.registrySlots[k]] = nullptr;
        ++list.holes;
    }
    st.registryDepth = 0;
}

void ComponentRegistry::CompactList(const TypeInfo& type, TypeList& list) {
    size_t w = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        // The level at which `type` sits in this component's chain.
        size_t level = 0;
        // Needs no null check: a component is listed only under types in its own chain.
        for (const TypeInfo* t = &c->GetType(); t != &type; t = t->Base())
            ++level;
        c->engineState().registrySlots[level] = static_cast<uint32_t>(w);
        list.items[w++] = c;
    }
    list.items.resize(w);
    list.holes = 0;
}

void ComponentRegistry::Compact() {
    for (size_t i = 0; i < m_Lists.size(); ++i) {
        TypeList& list = m_Lists[i];
        // 16 holes among 32 entries trigger compaction; 16 among 33 wait.
        if (list.holes >= kCompactAt && list.holes * 2 >= list.items.size())
            CompactList(*m_Types[i], list);
    }
}

// Ignores the component's own enabled flag; the component must be attached.
bool ComponentRegistry::Usable(const Component& c, bool includeInactive) {
    if (c.IsDestroyRequested()) return false;
    const GameObject* go = c.gameObject();
    if (go->IsDestroyRequested()) return false;
    const Scene* scene = go->scene();
    if (!scene || scene->isLibrary() || !scene->isLoaded()) return false;
    return includeInactive || go->activeInHierarchy();
}

}  // namespace platform
