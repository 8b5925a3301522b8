#include "platform/data/ContentLoader.h"

#include <algorithm>
#include <set>

#include "platform/data/Codec.h"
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

namespace {

const ProjectSettings& DefaultSettings() {
    static const ProjectSettings settings;
    return settings;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

template <class Names>
bool IsOneOf(const std::string& key, const Names& names) {
    return std::find(std::begin(names), std::end(names), key) != std::end(names);
}

template <class Names>
std::string NameList(const Names& names) {
    std::string out;
    for (auto n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "prefab",   "overrides"};
constexpr std::string_view kPropertyKeys[] = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale"};
// Scenery marked static (projectiles do not stick into it); accepted on objects and in
// overrides, and left out of the member lists the errors show, which name the common members.
constexpr std::string_view kStaticKey = "static";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Session state

struct LoadSession::State {
    struct Frame {
        std::string path;
        bool isTemplate = false;
        GameObject* root = nullptr;  // a template's root as soon as it exists
        LoadErrors errors;           // everything reported while this file loads
    };

    LoadEnvironment env;
    LoadErrors errors;
    LoadErrors tolerated;  // also in `errors`, never in a frame's: they fail no file
    size_t hardErrors = 0;
    std::vector<Frame> stack;
    // Templates first loaded by this session wait here until the commit.
    Scene staging{"<loading templates>", true};
    OrderedMap<std::string, GameObject*> newTemplates;
    OrderedMap<std::string, RecordLibrary::Entry> newRecords;
    std::vector<std::pair<std::string, LoadErrors>> templateFailures, recordFailures;

    explicit State(LoadEnvironment e) : env(std::move(e)) { staging.SetLoadedInternal(false); }

    const ProjectSettings& settings() const {
        return env.content ? env.content->settings() : DefaultSettings();
    }

    static void AddOnce(LoadErrors& list, const LoadError& e) {
        if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
    }
    void Report(const LoadError& e) {
        ++hardErrors;
        AddOnce(errors, e);
        for (Frame& f : stack)
            AddOnce(f.errors, e);
    }
    // A file that already failed (in an earlier load, or earlier in this one) reports its errors
    // again instead of being read twice. True when it had failed.
    bool ReportKnownFailure(const LoadErrors* stored,
                            const std::vector<std::pair<std::string, LoadErrors>>& failures,
                            const std::string& path) {
        const LoadErrors* failed = stored;
        for (const auto& [p, errs] : failures)
            if (!failed && p == path) failed = &errs;
        if (!failed) return false;
        for (const LoadError& e : *failed)
            Report(e);
        return true;
    }
    void ReportTolerated(const LoadError& e) {
        AddOnce(errors, e);
        AddOnce(tolerated, e);
    }

    std::string Chain(const std::string& path, bool templates) const {
        std::string chain;
        bool on = false;
        for (const Frame& f : stack) {
            if (f.isTemplate != templates) continue;
            if (f.path == path) on = true;
            if (on) chain += f.path + " -> ";
        }
        return chain + path;
    }

    GameObject* LoadTemplate(LoadContext::Impl& from, const DataNode& at, const std::string& path,
                             bool inclusion);
    std::shared_ptr<void> LoadRecord(LoadContext::Impl* from, const DataNode& at,
                                     const std::string& path, const TypeInfo* type,
                                     const TypeInfo** loadedType);
    GameObject* ReadTemplate(const std::string& path, const std::string& text);
    std::shared_ptr<void> ReadRecord(const std::string& path, const std::string& text,
                                     const TypeInfo* expected, const TypeInfo** loadedType);
};

// ---------------------------------------------------------------------------------------------
// One file being read

struct LoadContext::Impl {
    enum class Scope { Scene, Template, Record };
    struct Request {
        DataNode at;
        std::string path;
        LoadContext::ObjectAssign assign;
    };

    LoadSession::State& session;
    std::string file;
    Scope scope;
    Scene* scene = nullptr;  // Scene scope: the scene being read
    std::string sceneName;
    GameObject* root = nullptr;  // Template scope
    std::vector<Request> requests;
    LoadContext pub{*this};  // the view codecs get; stable until the file is done

    Impl(LoadSession::State& s, std::string f, Scope sc)
        : session(s), file(std::move(f)), scope(sc) {}

    void Error(const DataNode& at, std::string message) {
        session.Report({file, at.pointer(), std::move(message)});
    }
    void Tolerated(const DataNode& at, std::string message) {
        session.ReportTolerated({file, at.pointer(), std::move(message)});
    }
    void Expected(const DataNode& at, std::string_view what) {
        Error(at, "expected " + std::string(what) + ", got " + at.Describe());
    }

    std::vector<const GameObject*> placeholders;  // stand-ins for instances whose template failed

    GameObject* FindPath(const std::string& path, std::string& why);
    GameObject* Lookup(const std::string& path);
    bool BehindPlaceholder(const std::string& path);
    void ResolveRequests();
    void LoadFields(const TypeInfo& type, void* object, const DataNode& node,
                    std::initializer_list<std::string_view> reserved);

    GameObject* ReadObject(const DataNode& node, Transform* parent, Scene& into);
    void ReadProperties(const DataNode& node, GameObject& go);
    void ReadComponents(const DataNode& node, GameObject& go);
    void ReadOverrides(const DataNode& node, GameObject& instance, const std::string& prefab);
};

// ---------------------------------------------------------------------------------------------
// LoadContext, the codecs' view

const std::string& LoadContext::file() const {
    return m_Impl->file;
}
void LoadContext::Error(const DataNode& at, std::string message) {
    m_Impl->Error(at, std::move(message));
}
void LoadContext::ExpectedError(const DataNode& at, std::string_view expected) {
    m_Impl->Expected(at, expected);
}
void LoadContext::Tolerated(const DataNode& at, std::string message) {
    m_Impl->Tolerated(at, std::move(message));
}
bool LoadContext::HasErrors() const {
    return m_Impl->session.hardErrors > 0;
}
const ProjectSettings& LoadContext::settings() const {
    return m_Impl->session.settings();
}

void LoadContext::RequestObject(const DataNode& at, const std::string& path, ObjectAssign assign) {
    if (m_Impl->scope == Impl::Scope::Record) {
        m_Impl->Error(at, "records cannot reference scene objects");
        return;
    }
    if (path.empty()) {
        m_Impl->Error(at, "empty path");
        return;
    }
    m_Impl->requests.push_back({at, path, std::move(assign)});
}

GameObject* LoadContext::LoadTemplate(const DataNode& at, const std::string& path) {
    return m_Impl->session.LoadTemplate(*m_Impl, at, path, false);
}

std::shared_ptr<void> LoadContext::LoadRecord(const DataNode& at, const std::string& path,
                                              const TypeInfo& type) {
    return m_Impl->session.LoadRecord(m_Impl, at, path, &type, nullptr);
}

void LoadContext::LoadFields(const TypeInfo& type, void* object, const DataNode& node,
                             std::initializer_list<std::string_view> reserved) {
    m_Impl->LoadFields(type, object, node, reserved);
}

void LoadContext::Impl::LoadFields(const TypeInfo& type, void* object, const DataNode& node,
                                   std::initializer_list<std::string_view> reserved) {
    if (!node.IsObject()) {
        Expected(node, "an object of " + type.Name() + " fields");
        return;
    }
    for (const std::string& key : node.Keys()) {
        if (IsOneOf(key, reserved)) continue;
        const DataNode value = node.Member(key);
        if (const FieldBase* f = type.FindField(key))
            f->Load(object, value, pub);
        else
            Error(value, "unknown field " + Quote(key) + " of " + type.Name());
    }
    type.Validate(object, node, pub);
}

// ---------------------------------------------------------------------------------------------
// References

GameObject* LoadContext::Impl::FindPath(const std::string& path, std::string& why) {
    if (!path.empty() && path[0] == '/') {
        const size_t slash = path.find('/', 1);
        if (slash == std::string::npos || slash + 1 >= path.size() || slash == 1) {
            why = "an absolute path names a scene and an object (\"/BASE/Rig\"): " + Quote(path);
            return nullptr;
        }
        const std::string name = path.substr(1, slash - 1);
        const std::string inner = path.substr(slash + 1);
        Scene* target = nullptr;
        if (scope == Scope::Scene && name == sceneName) target = scene;
        if (!target)
            if (Engine* e = Engine::TryCurrent()) target = e->FindScene(name);
        if (!target)
            for (Scene* s : session.env.extraScenes)
                if (s->name() == name) target = s;
        if (!target) {
            why = "scene " + Quote(name) + " is not loaded (in " + Quote(path) + ")";
            return nullptr;
        }
        GameObject* go = target->FindByPath(inner);
        if (!go) why = "no object " + Quote(inner) + " in scene " + Quote(name);
        return go;
    }
    GameObject* go = Lookup(path);
    if (!go)
        why = "no object " + Quote(path) +
              (scope == Scope::Template ? " in this template" : " in this scene");
    return go;
}

GameObject* LoadContext::Impl::Lookup(const std::string& path) {
    if (scope == Scope::Template) {
        if (path == ".") return root;
        Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    return scene ? scene->FindByPath(path) : nullptr;
}

// True when the path runs through an instance whose template failed to load: that failure is
// already reported, and whatever the path wanted from the template cannot be there.
bool LoadContext::Impl::BehindPlaceholder(const std::string& path) {
    if (placeholders.empty()) return false;
    std::string local = path;
    if (!local.empty() && local[0] == '/') {
        const std::string own = "/" + sceneName + "/";
        if (scope != Scope::Scene || local.rfind(own, 0) != 0) return false;
        local = local.substr(own.size());
    }
    for (size_t end = local.find('/');; end = local.find('/', end + 1)) {
        GameObject* go = Lookup(local.substr(0, end));
        if (!go) return false;
        if (std::find(placeholders.begin(), placeholders.end(), go) != placeholders.end())
            return true;
        if (end == std::string::npos) return false;
    }
}

void LoadContext::Impl::ResolveRequests() {
    // Index loop: resolving a request may add more (an event call's object argument).
    for (size_t i = 0; i < requests.size(); ++i) {
        Request r = std::move(requests[i]);
        std::string objectPath = r.path;
        const TypeInfo* component = nullptr;
        if (const size_t colon = r.path.rfind(':'); colon != std::string::npos) {
            const std::string typeName = r.path.substr(colon + 1);
            objectPath = r.path.substr(0, colon);
            component = TypeRegistry::Find(typeName);
            if (!component || !component->IsComponent()) {
                Error(r.at, "unknown component type " + Quote(typeName) + " in " + Quote(r.path));
                continue;
            }
            if (objectPath.empty()) {
                Error(r.at, "the path before " + Quote(":" + typeName) + " is empty");
                continue;
            }
        }
        std::string why;
        GameObject* go = FindPath(objectPath, why);
        if (go) {
            why = r.assign(*go, component);
            if (!why.empty()) why = Quote(r.path) + " " + why;
        }
        if (!why.empty() && !BehindPlaceholder(objectPath)) Error(r.at, why);
    }
    requests.clear();
}

// ---------------------------------------------------------------------------------------------
// Objects

namespace {
GameObject* NewObject(Scene& into, std::string name) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* go = owned.get();
    go->SetSceneInternal(&into);
    into.AdoptInternal(std::move(owned));
    return go;
}
}  // namespace

GameObject* LoadContext::Impl::ReadObject(const DataNode& node, Transform* parent, Scene& into) {
    if (!node.IsObject()) {
        Expected(node, "an object");
        return nullptr;
    }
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
            if (GameObject* t = session.LoadTemplate(*this, prefab, prefabPath, true)) {
                CopyContext copies;
                go = detail::CopyHierarchy(*t, into, copies);
                go->SetActiveSelfInternal(t->activeSelf());
                instance = true;
            }
        }
    }
    // Without its template the object still stands in, so the rest of the file is checked.
    if (!go) {
        go = NewObject(into, "GameObject");
        if (!prefab.IsMissing()) placeholders.push_back(go);
    }
    if (parent) go->transform()->SetParent(parent, false);
    if (scope == Scope::Template && !root) {
        root = go;
        session.stack.back().root = go;
    }

    ReadProperties(node, *go);
    ReadComponents(node.Member("components"), *go);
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
            for (size_t i = 0; i < children.Size(); ++i)
                ReadObject(children[i], go->transform(), into);
        }
    }
    return go;
}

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
        c->AttachInternal(&go, type);
        Component* raw = c.get();
        go.componentsInternal().push_back(std::move(c));
        if (const DataNode enabled = entry.Member("enabled"); !enabled.IsMissing()) {
            if (enabled.IsBool())
                raw->SetEnabledSilently(enabled.AsBool());
            else
                Expected(enabled, "bool");
        }
        LoadFields(*type, raw, entry, {"type", "enabled"});
    }
}

void LoadContext::Impl::ReadOverrides(const DataNode& node, GameObject& instance,
                                      const std::string& prefab) {
    if (!node.IsObject()) {
        Expected(node, "an object of \"path:Type\" -> fields");
        return;
    }
    std::set<const void*> seen;  // a target changed twice would load one field twice
    for (const std::string& key : node.Keys()) {
        const DataNode value = node.Member(key);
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
        LoadFields(component->GetType(), component, value, {"enabled"});
    }
}

// ---------------------------------------------------------------------------------------------
// Templates and records

GameObject* LoadSession::State::LoadTemplate(LoadContext::Impl& from, const DataNode& at,
                                             const std::string& path, bool inclusion) {
    if (std::string why = Content::CheckPath(path); !why.empty()) {
        from.Error(at, why);
        return nullptr;
    }
    for (const Frame& f : stack) {
        if (!f.isTemplate || f.path != path) continue;
        // Naming a template that is being loaded is fine for a template field; including it
        // would copy it into itself for ever.
        if (inclusion || !f.root) {
            from.Error(at, "template includes itself: " + Chain(path, true));
            return nullptr;
        }
        return f.root;
    }
    if (GameObject* const* pending = newTemplates.Find(path)) return *pending;
    if (env.templates)
        if (GameObject* root = env.templates->Find(path).get()) return root;
    if (ReportKnownFailure(env.templates ? env.templates->FindFailure(path) : nullptr,
                           templateFailures, path))
        return nullptr;
    std::string text, why;
    if (!env.content) {
        from.Error(at, "cannot read template " + Quote(path) + ": no content root");
        return nullptr;
    }
    if (!env.content->Read(path, text, why)) {
        from.Error(at, "cannot read template " + Quote(path) + ": " + why);
        return nullptr;
    }
    return ReadTemplate(path, text);
}

GameObject* LoadSession::State::ReadTemplate(const std::string& path, const std::string& text) {
    stack.emplace_back();
    stack.back().path = path;
    stack.back().isTemplate = true;
    LoadContext::Impl ctx(*this, path, LoadContext::Impl::Scope::Template);
    JsonDocument doc;
    LoadErrors parseErrors;
    const bool parsed = doc.Parse(text, path, parseErrors);
    for (const LoadError& e : parseErrors)
        Report(e);
    GameObject* root = parsed ? ctx.ReadObject(doc.root(), nullptr, staging) : nullptr;
    ctx.ResolveRequests();
    Frame frame = std::move(stack.back());
    stack.pop_back();
    if (!frame.errors.empty() || !root) {
        templateFailures.emplace_back(path, std::move(frame.errors));
        return nullptr;
    }
    newTemplates.Add(path, root);
    return root;
}

std::shared_ptr<void> LoadSession::State::LoadRecord(LoadContext::Impl* from, const DataNode& at,
                                                     const std::string& path, const TypeInfo* type,
                                                     const TypeInfo** loadedType) {
    auto error = [&](std::string message) {
        if (from)
            from->Error(at, std::move(message));
        else
            Report({path, "", std::move(message)});
    };
    if (std::string why = Content::CheckPath(path); !why.empty()) {
        error(why);
        return nullptr;
    }
    for (const Frame& f : stack)
        if (!f.isTemplate && f.path == path) {
            error("record includes itself: " + Chain(path, false));
            return nullptr;
        }
    const RecordLibrary::Entry* entry = newRecords.Find(path);
    if (!entry && env.records) entry = env.records->Find(path);
    if (entry) {
        if (type && entry->type != type) {
            error(Quote(path) + " is a " + entry->type->Name() + " record, not a " + type->Name());
            return nullptr;
        }
        if (loadedType) *loadedType = entry->type;
        return entry->record;
    }
    if (ReportKnownFailure(env.records ? env.records->FindFailure(path) : nullptr, recordFailures,
                           path))
        return nullptr;
    std::string text, why;
    if (!env.content) {
        error("cannot read record " + Quote(path) + ": no content root");
        return nullptr;
    }
    if (!env.content->Read(path, text, why)) {
        error("cannot read record " + Quote(path) + ": " + why);
        return nullptr;
    }
    return ReadRecord(path, text, type, loadedType);
}

std::shared_ptr<void> LoadSession::State::ReadRecord(const std::string& path,
                                                     const std::string& text,
                                                     const TypeInfo* expected,
                                                     const TypeInfo** loadedType) {
    stack.emplace_back();
    stack.back().path = path;
    LoadContext::Impl ctx(*this, path, LoadContext::Impl::Scope::Record);
    JsonDocument doc;
    LoadErrors parseErrors;
    const bool parsed = doc.Parse(text, path, parseErrors);
    for (const LoadError& e : parseErrors)
        Report(e);
    const TypeInfo* type = expected;
    void* object = nullptr;
    if (parsed) {
        const DataNode root = doc.root();
        const DataNode typeNode = root.Member("type");
        if (!root.IsObject()) {
            ctx.Expected(root, "an object of record fields");
        } else if (!typeNode.IsMissing() && !typeNode.IsString()) {
            ctx.Expected(typeNode, "a record type name");
        } else if (typeNode.IsString()) {
            const std::string name = typeNode.AsString();
            const TypeInfo* named = TypeRegistry::Find(name);
            if (!named)
                ctx.Error(typeNode, "unknown record type " + Quote(name));
            else if (named->IsComponent())
                ctx.Error(typeNode, Quote(name) + " is a component type, not a record type");
            else if (expected && named != expected)
                ctx.Error(typeNode,
                          "expected a " + expected->Name() + " record, got " + Quote(name));
            else
                type = named;
        } else if (!type) {
            ctx.Error(root, "a record file needs a \"type\"");
        }
        if (type && !ctx.session.stack.back().errors.size()) {
            if (type->FindField("type")) {
                ctx.Error(root, "record type " + type->Name() +
                                    " has a field named \"type\", which record files use for the "
                                    "type name");
            } else if (!(object = type->CreateStruct())) {
                ctx.Error(root, "record type " + type->Name() + " cannot be created");
            } else {
                ctx.LoadFields(*type, object, root, {"type"});
            }
        }
    }
    ctx.ResolveRequests();
    Frame frame = std::move(stack.back());
    stack.pop_back();
    if (!frame.errors.empty() || !object) {
        if (object) type->DestroyStruct(object);
        recordFailures.emplace_back(path, std::move(frame.errors));
        return nullptr;
    }
    const TypeInfo* owner = type;
    std::shared_ptr<void> record(object, [owner](void* p) { owner->DestroyStruct(p); });
    newRecords.Add(path, {record, type});
    if (loadedType) *loadedType = type;
    return record;
}

// ---------------------------------------------------------------------------------------------
// LoadSession

LoadSession::LoadSession(LoadEnvironment env) : m_State(std::make_unique<State>(std::move(env))) {}
LoadSession::~LoadSession() = default;

const LoadErrors& LoadSession::errors() const {
    return m_State->errors;
}

bool LoadSession::ok() const {
    return m_State->hardErrors == 0;
}

void LoadSession::ReadScene(const std::string& file, std::string_view text,
                            const std::string& sceneName, Scene& staging) {
    State& s = *m_State;
    LoadContext::Impl ctx(s, file, LoadContext::Impl::Scope::Scene);
    ctx.scene = &staging;
    ctx.sceneName = sceneName;
    JsonDocument doc;
    LoadErrors parseErrors;
    const bool parsed = doc.Parse(text, file, parseErrors);
    for (const LoadError& e : parseErrors)
        s.Report(e);
    if (!parsed) return;
    const DataNode root = doc.root();
    if (!root.IsObject()) {
        ctx.Expected(root, "a scene object {\"objects\": [...]}");
        return;
    }
    for (const std::string& key : root.Keys())
        if (key != "objects") ctx.Error(root.Member(key), "unknown scene member " + Quote(key));
    const DataNode objects = root.Member("objects");
    if (!objects.IsMissing() && !objects.IsArray()) {
        ctx.Expected(objects, "an array of objects");
    } else {
        for (size_t i = 0; i < objects.Size(); ++i)
            ctx.ReadObject(objects[i], nullptr, staging);
    }
    ctx.ResolveRequests();
}

void LoadSession::ReadSceneFile(const std::string& file, const std::string& sceneName,
                                Scene& staging) {
    State& s = *m_State;
    std::string text, why;
    if (!s.env.content) {
        s.Report({file, "", "cannot read the scene: no content root"});
        return;
    }
    if (!s.env.content->Read(file, text, why)) {
        s.Report({file, "", "cannot read the scene: " + why});
        return;
    }
    ReadScene(file, text, sceneName, staging);
}

GameObject* LoadSession::LoadTemplate(const std::string& path) {
    State& s = *m_State;
    if (std::string why = Content::CheckPath(path); !why.empty()) {
        s.Report({path, "", why});
        return nullptr;
    }
    LoadContext::Impl ctx(s, path, LoadContext::Impl::Scope::Template);
    return s.LoadTemplate(ctx, DataNode(), path, true);
}

std::shared_ptr<void> LoadSession::LoadRecord(const std::string& path, const TypeInfo* type,
                                              const TypeInfo** loadedType) {
    return m_State->LoadRecord(nullptr, DataNode(), path, type, loadedType);
}

void LoadSession::Commit() {
    State& s = *m_State;
    for (auto& [path, errs] : s.templateFailures)
        if (s.env.templates) s.env.templates->AddFailure(path, errs);
    for (auto& [path, errs] : s.recordFailures)
        if (s.env.records) s.env.records->AddFailure(path, errs);
    if (!ok()) return;
    if (s.env.library) {
        // Ownership moves; the objects (and every Ref to them) stay the same.
        std::vector<GameObject*> objects;
        for (const auto& o : s.staging.objects())
            objects.push_back(o.get());
        for (GameObject* o : objects) {
            o->SetSceneInternal(s.env.library);
            s.env.library->AdoptInternal(s.staging.ReleaseInternal(o));
        }
    }
    if (s.env.templates)
        for (const auto& [path, root] : s.newTemplates)
            s.env.templates->Add(path, root);
    if (s.env.records)
        for (const auto& [path, entry] : s.newRecords)
            s.env.records->Add(path, entry);
    s.newTemplates.Clear();
    s.newRecords.Clear();
    if (s.env.logTolerated)
        for (const LoadError& e : s.tolerated)
            Debug::LogError(e.ToString());
    s.tolerated.clear();
}

}  // namespace platform
