// Finding components of a type across the loaded scenes, in a fixed order: the base scene
// first, then the other scenes in load order, objects in creation order within a scene and
// components in the order they were added. Templates are never found, nor objects being
// destroyed. Without includeInactive only objects active in the hierarchy count.
//
// These walk every object: call them when something starts and keep the result in a Ref.
#pragma once

#include <vector>

#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

namespace platform {

template <class T>
T* FindFirstObjectOfType(bool includeInactive = false) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Scene* scene : engine->LoadedScenes())
        for (const auto& object : scene->objects()) {
            if (object->IsDestroyRequested()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            for (const auto& c : object->components())
                if (T* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return out;
    for (Scene* scene : engine->LoadedScenes())
        for (const auto& object : scene->objects()) {
            if (object->IsDestroyRequested()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            for (const auto& c : object->components())
                if (T* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested())
                    out.push_back(t);
        }
    return out;
}

}  // namespace platform
