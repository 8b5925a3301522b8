// Instantiate: live copies of objects and templates.
//
// A copy has the original's hierarchy (names, tags, layers, activeSelf, local poses) and a new
// instance of every component, created by its type's factory, with every registered field
// copied: references to objects inside the copied hierarchy point to the copies, all others
// (and templates and records) stay as they are. Fields that are not registered keep their
// constructor defaults. The root is named "<original name>(Clone)".
//
// The copy goes into the parent's scene, else the active scene, and its lifecycle runs inside
// the call (Awake of every component, then OnEnable, parents first) when it is active. A copy of
// a template is active exactly when the template's root is marked active.
//
// Without a parent the copy takes the original's world pose; with one it takes the original's
// local pose under the new parent (or keeps the world pose when worldPositionStays). The
// position/rotation overloads set the copy's world pose.
#pragma once

#include <type_traits>

#include "platform/data/Template.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"

namespace platform {

class Scene;

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
// nullptr (with an error logged) for an empty template.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const Template& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

namespace detail {
// Copies `original` and its children into `scene` and copies every registered field, mapping
// references inside the hierarchy to the copies (ctx.remap ends up holding every pair). The
// copy's root is left unparented and inactive (activeSelf false); no hook runs.
GameObject* CopyHierarchy(const GameObject& original, Scene& scene, CopyContext& ctx);
GameObject* InstantiateWith(const GameObject& original, Transform* parent, bool worldPositionStays,
                            const Vector3* position, const Quaternion* rotation, CopyContext& ctx);
}  // namespace detail

// Copies the component's object and returns the copy's matching component.
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false) {
    CopyContext ctx;
    detail::InstantiateWith(*original.gameObject(), parent, worldPositionStays, nullptr, nullptr,
                            ctx);
    return dynamic_cast<T*>(ctx.Map(const_cast<T*>(&original)));
}
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    CopyContext ctx;
    detail::InstantiateWith(*original.gameObject(), parent, false, &position, &rotation, ctx);
    return dynamic_cast<T*>(ctx.Map(const_cast<T*>(&original)));
}

}  // namespace platform
