// ComponentRegistry: the engine's lists of components by type, in creation order.
//
// Every component joins when it is attached to its object (Transforms excepted) and leaves when
// it is deleted. It is listed under its registered type and each registered base of it, down to
// Component, so the components of a type and of every type derived from it are one walk, in
// the order they were created (Component's list holds them all). Lookups of "the first T" and of
// all Ts (FindObjects.h), managers (Singleton<T>::Instance) and the autopilot's view read these
// lists instead of walking scenes.
//
// A list keeps holes (nullptr) where components left; holes are compacted at the end of each
// frame and after a scene unloads, never while a list may be walked. Walk by index up to the
// size taken at the start: components created during the walk are appended behind it.
//
// Lists also hold components of inactive objects, of scenes being loaded and of templates:
// lookups filter them (see Usable). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {

class ComponentRegistry {
  public:
    // How many types a component type's chain may hold, itself and Component included.
    static constexpr size_t kMaxDepth = Component::EngineState::kRegistryDepth;

    // One type's list, with the state a single-instance manager keeps per engine.
    struct TypeList {
        std::vector<Component*> items;  // creation order; nullptr where one left
        size_t holes = 0;
        Ref<Component> instance;  // Singleton<T>: the manager found last
        bool shutDown = false;    // Singleton<T>: its manager was destroyed or the game quits
    };

    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    void Add(Component& component);
    void Remove(Component& component);
    // Drops the holes of every list that has many; only where no list is being walked.
    void Compact();

    // The list of `type` (components of it and of its registered subtypes).
    TypeList& Of(const TypeInfo& type) {
        const uint32_t i = type.Index();
        if (i >= m_Lists.size()) Grow(i);
        return m_Lists[i];
    }
    template <class T>
    TypeList& Of() {
        return Of(TypeOf<T>());
    }

    // A component that lookups may return: not being destroyed, on an object of a loaded world
    // scene (not a template, not a scene being read) and, unless includeInactive, active in
    // the hierarchy.
    static bool Usable(const Component& c, bool includeInactive);

    // The first usable component of T's list, or nullptr.
    template <class T>
    T* First(bool includeInactive = false) {
        const std::vector<Component*>& items = Of<T>().items;
        for (size_t i = 0, n = items.size(); i < n; ++i)
            if (Component* c = items[i]; c && Usable(*c, includeInactive))
                return static_cast<T*>(c);
        return nullptr;
    }
    // Appends every usable component of T's list to `out`, in creation order.
    template <class T>
    void Collect(std::vector<T*>& out, bool includeInactive = false) {
        const std::vector<Component*>& items = Of<T>().items;
        for (size_t i = 0, n = items.size(); i < n; ++i)
            if (Component* c = items[i]; c && Usable(*c, includeInactive))
                out.push_back(static_cast<T*>(c));
    }

  private:
    void Grow(uint32_t index);
    void CompactList(const TypeInfo& type, TypeList& list);

    std::vector<TypeList> m_Lists;         // by TypeInfo::Index()
    std::vector<const TypeInfo*> m_Types;  // the type of each list, once a component joined it
};

}  // namespace platform
