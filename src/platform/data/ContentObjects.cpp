// Objects: their members and components.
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

// ---------------------------------------------------------------------------------------------
// Objects

namespace {
// The scene takes ownership and the caller gets a borrowed pointer, which is taken before the move
// because `owned` is empty afterwards.
GameObject* NewObject(Scene& into, std::string name) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* go = owned.get();
    go->SetSceneInternal(&into);
    into.AdoptInternal(std::move(owned));
    return go;
}
}  // namespace

// Reads one object and, by recursion, everything below it. Null comes back only when the node is
// not an object; other mistakes are reported and reading goes on, so one load shows as many errors
// as it can. The steps build on each other: template copy or fresh object, parent, own members,
// components, overrides, then children.
GameObject* LoadContext::Impl::ReadObject(const DataNode& node, Transform* parent, Scene& into) {
    if (!node.IsObject()) {
        Expected(node, "an object");
        return nullptr;
    }
    // An unknown member is an error but does not stop the object from being built; the members
    // that are known are still read and checked.
    for (const std::string& key : node.Keys())
        if (!IsOneOf(key, kObjectKeys) && key != kStaticKey)
            Error(node.Member(key),
                  "unknown object member " + Quote(key) + " (" + NameList(kObjectKeys) + ")");

    GameObject* go = nullptr;
    bool instance = false;
    std::string prefabPath;
    const DataNode prefab = node.Member("prefab");
    if (!prefab.IsMissing()) {
        if (!prefab.IsString()) {
            Expected(prefab, "a template path");
        } else {
            prefabPath = prefab.AsString();
            // Passing true for `inclusion` makes LoadTemplate refuse a template that is still
            // being read, since copying it here would never end. On null the object falls through
            // to the placeholder below.
            if (GameObject* t = session.LoadTemplate(*this, prefab, prefabPath, true)) {
                CopyContext copies;
                // The copy lands in the scene being filled. When this object belongs to a
                // template, that is the session's staging scene, so nested templates are expanded
                // before the outer one is ever copied.
                go = detail::CopyHierarchy(*t, into, copies);
                // The template's own active flag is the starting value; ReadProperties changes it
                // only if this node has an "active" member.
                go->SetActiveSelfInternal(t->activeSelf());
                instance = true;
            }
        }
    }
    // Without its template the object still stands in, so the rest of the file is checked.
    if (!go) {
        go = NewObject(into, "GameObject");
        // Only a failed instance is remembered as a placeholder. An object written without
        // "prefab" is complete as it stands and must not be listed.
        if (!prefab.IsMissing()) placeholders.push_back(go);
    }
    if (parent) go->transform()->SetParent(parent, false);
    // The first object to get here is the template's outermost one, because children are read
    // further down; later objects find `root` set. The frame gets the pointer before any field is
    // read, so that a field naming this same template can be answered by LoadTemplate from the
    // unfinished root.
    if (scope == Scope::Template && !root) {
        root = go;
        session.stack.back().root = go;
    }

    // Runs after the copy, so members written on the instance win over the template's values, and
    // members left out keep them.
    ReadProperties(node, *go);
    // Listed components are added to those the template copy brought along; they replace nothing.
    ReadComponents(node.Member("components"), *go);
    // Overrides come after the components and before the children, so their paths see the objects
    // copied from the template but not the children this node adds itself.
    const DataNode overrides = node.Member("overrides");
    if (!overrides.IsMissing()) {
        if (prefab.IsMissing())
            Error(overrides, "\"overrides\" needs a \"prefab\" to change");
        else if (instance)
            ReadOverrides(overrides, *go, prefabPath);
    }
    const DataNode children = node.Member("children");
    if (!children.IsMissing()) {
        if (!children.IsArray()) {
            Expected(children, "an array of objects");
        } else {
            // The results can be ignored: a child hangs itself under this transform, and a child
            // that is not an object has already reported its error.
            for (size_t i = 0; i < children.Size(); ++i)
                ReadObject(children[i], go->transform(), into);
        }
    }
    return go;
}

// Serves both ReadObject and ReadOverrides, so a missing member must leave the current value
// alone: on an instance that value came from the template. A bad name, tag, layer or flag is
// reported and the old value stays.
void LoadContext::Impl::ReadProperties(const DataNode& node, GameObject& go) {
    const ProjectSettings& settings = session.settings();
    if (const DataNode n = node.Member("name"); !n.IsMissing()) {
        if (!n.IsString())
            Expected(n, "a name");
        else if (n.AsString().find('/') != std::string::npos)
            Error(n, "a name cannot contain \"/\" (paths use it): " + Quote(n.AsString()));
        else
            go.name = n.AsString();
    }
    if (const DataNode n = node.Member("tag"); !n.IsMissing()) {
        if (!n.IsString())
            Expected(n, "a tag name");
        else if (!settings.HasTag(n.AsString()))
            Error(n, "undeclared tag " + Quote(n.AsString()) + " (declare it in project.json)");
        else
            go.tag = n.AsString();
    }
    // A layer is given by name or by index. GetInt64 has to run before the range tests because it
    // fills `index`; -1, or an index equal to kLayerCount, ends in the error branch. The error
    // text spells out 31 by hand, so it has to follow any change of kLayerCount.
    if (const DataNode n = node.Member("layer"); !n.IsMissing()) {
        int64_t index = -1;
        if (n.IsString()) {
            const int layer = settings.NameToLayer(n.AsString());
            if (layer < 0)
                Error(n, "unknown layer " + Quote(n.AsString()));
            else
                go.layer = layer;
        } else if (n.IsNumber() && n.GetInt64(index) && index >= 0 &&
                   index < ProjectSettings::kLayerCount) {
            go.layer = static_cast<int>(index);
        } else {
            Expected(n, "a layer name or a layer index from 0 to 31");
        }
    }
    if (const DataNode n = node.Member("active"); !n.IsMissing()) {
        if (n.IsBool())
            go.SetActiveSelfInternal(n.AsBool());
        else
            Expected(n, "bool");
    }
    if (const DataNode n = node.Member(kStaticKey); !n.IsMissing()) {
        if (n.IsBool())
            go.isStatic = n.AsBool();
        else
            Expected(n, "bool");
    }
    Transform* t = go.transform();
    if (const DataNode n = node.Member("position"); !n.IsMissing()) {
        // The codec is handed the current value rather than a default one, so whatever it leaves
        // untouched is written back unchanged. Rotation and scale follow the same pattern.
        Vector3 v = t->localPosition();
        Codec<Vector3>::Load(v, n, pub);
        t->SetLocalPosition(v);
    }
    if (const DataNode n = node.Member("rotation"); !n.IsMissing()) {
        Quaternion q = t->localRotation();
        Codec<Quaternion>::Load(q, n, pub);
        t->SetLocalRotation(q);
    }
    if (const DataNode n = node.Member("scale"); !n.IsMissing()) {
        Vector3 v = t->localScale();
        Codec<Vector3>::Load(v, n, pub);
        t->SetLocalScale(v);
    }
}

// Each entry stands alone: a bad one is reported and skipped, and the loop goes on to check the
// rest. Two entries of one type give two components.
void LoadContext::Impl::ReadComponents(const DataNode& node, GameObject& go) {
    if (node.IsMissing()) return;
    if (!node.IsArray()) {
        Expected(node, "an array of components");
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const DataNode entry = node[i];
        if (!entry.IsObject()) {
            Expected(entry, "a component {\"type\": ..., fields...}");
            continue;
        }
        const DataNode typeNode = entry.Member("type");
        if (typeNode.IsMissing()) {
            Error(entry, "a component needs a \"type\"");
            continue;
        }
        if (!typeNode.IsString()) {
            Expected(typeNode, "a component type name");
            continue;
        }
        const std::string name = typeNode.AsString();
        // Caught before the registry lookup, so the author is pointed to the object's own members,
        // which ReadProperties applies to the Transform.
        if (name == "Transform") {
            Error(typeNode,
                  "every object has its Transform; set \"position\", \"rotation\" and \"scale\" "
                  "on the object");
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) {
            Error(typeNode, "unknown component type " + Quote(name));
            continue;
        }
        if (!type->IsComponent()) {
            Error(typeNode, Quote(name) + " is not a component type");
            continue;
        }
        std::unique_ptr<Component> c = type->CreateComponent();
        if (!c) {
            Error(typeNode, "component type " + Quote(name) + " cannot be created (abstract)");
            continue;
        }
        // The component is attached to its object and type before its fields load, so loading
        // works on a component that already knows its owner.
        c->AttachInternal(&go, type);
        // `c` is empty after the move below. The raw pointer stays valid even if the vector grows,
        // since only the owning pointers move, not the component.
        Component* raw = c.get();
        go.componentsInternal().push_back(std::move(c));
        if (const DataNode enabled = entry.Member("enabled"); !enabled.IsMissing()) {
            if (enabled.IsBool())
                raw->SetEnabledSilently(enabled.AsBool());
            else
                Expected(enabled, "bool");
        }
        // "type" and "enabled" were used up here, so they are passed as reserved names and not
        // matched against the component's fields.
        LoadFields(*type, raw, entry, {"type", "enabled"});
    }
}

}  // namespace platform
