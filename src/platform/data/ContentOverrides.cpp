// Overrides of a template instance.
#include <algorithm>
#include <set>

#include "platform/data/Codec.h"
#include "platform/data/ContentLoaderInternal.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/LoadContext.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateLibrary.h"

namespace platform {

using namespace loader;

// A key is "path:Type" for a component's fields or just "path" for an object's members.
// "Arm/Hand:Light" gives the path "Arm/Hand" and the type "Light"; ":Light" and ".:Light" both
// mean a component on the instance itself. A bad key is reported and skipped, and the others still
// apply.
void LoadContext::Impl::ReadOverrides(const DataNode& node, GameObject& instance,
                                      const std::string& prefab) {
    if (!node.IsObject()) {
        Expected(node, "an object of \"path:Type\" -> fields");
        return;
    }
    // Holds objects and components side by side, so "Door" and "Door:Light" may both appear, while
    // "" and "." name the same object and clash.
    std::set<const void*> seen;  // a target changed twice would load one field twice
    for (const std::string& key : node.Keys()) {
        const DataNode value = node.Member(key);
        // Splitting at the last colon lets a path contain colons itself when a type follows.
        // Without a colon, npos makes substr return the whole key as the path.
        const size_t colon = key.rfind(':');
        const std::string path = key.substr(0, colon);
        GameObject* target = &instance;
        if (!path.empty() && path != ".") {
            Transform* t = instance.transform()->Find(path);
            if (!t) {
                Error(value, "no object " + Quote(path) + " in the template " + Quote(prefab));
                continue;
            }
            target = t->gameObject();
        }
        if (colon == std::string::npos) {
            if (!seen.insert(target).second) {
                Error(value, "this object is already overridden by another key");
                continue;
            }
            if (!value.IsObject()) {
                Expected(value, "an object of object members");
                continue;
            }
            // Only plain members can be overridden; "components", "children", "prefab" and
            // "overrides" are rejected here because ReadProperties would silently ignore them.
            for (const std::string& k : value.Keys())
                if (!IsOneOf(k, kPropertyKeys) && k != kStaticKey)
                    Error(value.Member(k), "cannot override " + Quote(k) + " of an object (" +
                                               NameList(kPropertyKeys) + ")");
            ReadProperties(value, *target);
            continue;
        }
        const std::string typeName = key.substr(colon + 1);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->IsComponent()) {
            Error(value, "unknown component type " + Quote(typeName));
            continue;
        }
        Component* component = nullptr;
        // The first component that is of the named type or derived from it is taken, so a base
        // type works as a key, and a second component of the same type cannot be reached this way.
        for (const auto& c : target->components())
            if (c->GetType().IsA(*type)) {
                component = c.get();
                break;
            }
        if (!component) {
            Error(value, Quote(path.empty() ? instance.name : path) + " has no " + typeName +
                             " component");
            continue;
        }
        // Checked on the component found, not on the key text, so a base type and a derived type
        // that lead to the same component are caught as a duplicate.
        if (!seen.insert(component).second) {
            Error(value, "this component is already overridden by another key");
            continue;
        }
        if (const DataNode enabled = value.Member("enabled"); !enabled.IsMissing()) {
            if (enabled.IsBool())
                component->SetEnabledSilently(enabled.AsBool());
            else
                Expected(enabled, "bool");
        }
        // Uses the component's actual type, not the one in the key, so a key naming a base type
        // can still set fields of the derived type.
        LoadFields(component->GetType(), component, value, {"enabled"});
    }
}

}  // namespace platform
