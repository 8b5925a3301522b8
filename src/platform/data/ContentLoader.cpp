// The codecs' view of a file, references between objects, and the load session.
#include <algorithm>
#include <set>

#include "platform/data/Codec.h"
#include "platform/data/ContentLoaderInternal.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Suggest.h"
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
void LoadContext::Warning(const DataNode& at, std::string message) {
    m_Impl->Warning(at, std::move(message));
}
bool LoadContext::HasErrors() const {
    // Counts the hard errors of the whole session, not just those of this file, so it can be true
    // because of a file read earlier in the same load.
    return m_Impl->session.hardErrors > 0;
}
const ProjectSettings& LoadContext::settings() const {
    return m_Impl->session.settings();
}

void LoadContext::RequestObject(const DataNode& at, const std::string& path, ObjectAssign assign) {
    // Refused at once, not queued: a record has no scene or template root in which the path could
    // be looked up.
    if (m_Impl->scope == Impl::Scope::Record) {
        m_Impl->Error(at, "records cannot reference scene objects");
        return;
    }
    if (path.empty()) {
        m_Impl->Error(at, "empty path");
        return;
    }
    // Only queued, because the target may stand later in the file. The callback of a Ref holds the
    // address of its field, so that field must not move until ResolveRequests has run; the list
    // and map codecs size their storage first for this reason.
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
        // Reserved keys are neither loaded nor reported as unknown; they are left to the caller.
        if (IsOneOf(key, reserved)) continue;
        const DataNode value = node.Member(key);
        // The loop follows the keys in the data, not the fields of the type, so a field that the
        // data leaves out keeps the value it had.
        if (const FieldBase* f = type.FindField(key))
            f->Load(object, value, pub);
        else
            Error(value, "unknown field " + Quote(key) + " of " + type.Name() +
                             DidYouMean(key, FieldNames(type)));
    }
    // Runs after the last key, even when some keys were reported as errors. References requested
    // by these fields are still queued at this point, so validation cannot count on them being
    // set.
    type.Validate(object, node, pub);
}

// ---------------------------------------------------------------------------------------------
// References

GameObject* LoadContext::Impl::FindPath(const std::string& path, std::string& why) {
    if (!path.empty() && path[0] == '/') {
        const size_t slash = path.find('/', 1);
        // Rejects "/BASE" (no second slash), "/BASE/" (no object) and "//Rig" (no scene name). For
        // "/BASE/Rig" the second slash is at 5, which gives the scene "BASE" and the inner path
        // "Rig".
        if (slash == std::string::npos || slash + 1 >= path.size() || slash == 1) {
            why = "an absolute path names a scene and an object (\"/BASE/Rig\"): " + Quote(path);
            return nullptr;
        }
        const std::string name = path.substr(1, slash - 1);
        const std::string inner = path.substr(slash + 1);
        Scene* target = nullptr;
        // The scene being read comes first, so a path that names its own scene reaches the new
        // objects and not those of a loaded scene with the same name. The engine's scenes come
        // next, then the extra ones.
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
        // "." has to be handled before Find, which searches below the root's transform. With no
        // root yet, other paths simply find nothing.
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
        // Placeholders belong to the file being read, so an absolute path matters only when it
        // leads back into this very scene. In scene "GATE", "/GATE/Enemy/Body" becomes
        // "Enemy/Body"; a path into another scene returns false.
        if (scope != Scope::Scene || local.rfind(own, 0) != 0) return false;
        local = local.substr(own.size());
    }
    // Tests each prefix from the top: "A/B/C" tries "A", "A/B" and then the whole path, since
    // substr with npos takes everything.
    for (size_t end = local.find('/');; end = local.find('/', end + 1)) {
        GameObject* go = Lookup(local.substr(0, end));
        // A prefix that does not exist ends the walk: no placeholder was met above it, so the
        // missing object is a fault of its own and must be reported.
        if (!go) return false;
        if (std::find(placeholders.begin(), placeholders.end(), go) != placeholders.end())
            return true;
        if (end == std::string::npos) return false;
    }
}

void LoadContext::Impl::ResolveRequests() {
    // Index loop: resolving a request may add more (an event call's object argument).
    for (size_t i = 0; i < requests.size(); ++i) {
        // Moved out of the vector, not referenced, because the callback may append requests and so
        // reallocate the storage while this one is in use.
        Request r = std::move(requests[i]);
        std::string objectPath = r.path;
        const TypeInfo* component = nullptr;
        // Splits at the last colon, so "Gate:LifeBar" gives the object path "Gate" and the
        // component type "LifeBar". Without a colon `component` stays null and the callback
        // chooses by the type of the reference.
        if (const size_t colon = r.path.rfind(':'); colon != std::string::npos) {
            const std::string typeName = r.path.substr(colon + 1);
            objectPath = r.path.substr(0, colon);
            component = TypeRegistry::Find(typeName);
            if (!component || !component->IsComponent()) {
                Error(r.at, "unknown component type " + Quote(typeName) + " in " + Quote(r.path) +
                                DidYouMean(typeName, TypeNames(true)));
                continue;
            }
            // ":LifeBar" alone is refused here; a template names a component on its own root as
            // ".:LifeBar".
            if (objectPath.empty()) {
                Error(r.at, "the path before " + Quote(":" + typeName) + " is empty");
                continue;
            }
        }
        std::string why;
        GameObject* go = FindPath(objectPath, why);
        if (go) {
            why = r.assign(*go, component);
            // The callback returns only the end of a sentence, such as "has no LifeBar component",
            // so the quoted path is put in front of it.
            if (!why.empty()) why = Quote(r.path) + " " + why;
        }
        // Covers both a path that was not found and a target that the callback refused. Either is
        // dropped when the path runs through a placeholder, as it would only repeat the template's
        // own failure.
        if (!why.empty() && !BehindPlaceholder(objectPath)) Error(r.at, why);
    }
    // Cleared only after the loop, since the index counts on handled entries staying in place.
    requests.clear();
}

// ---------------------------------------------------------------------------------------------
// LoadSession

LoadSession::LoadSession(LoadEnvironment env) : m_State(std::make_unique<State>(std::move(env))) {}
// Defined here, where State is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
LoadSession::~LoadSession() = default;

const LoadErrors& LoadSession::errors() const {
    return m_State->errors;
}

const LoadErrors& LoadSession::warnings() const {
    return m_State->warnings;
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
    // Reported before the result is checked, so the messages reach the session whether or not the
    // document could be parsed.
    for (const LoadError& e : parseErrors)
        s.Report(e);
    if (!parsed) return;
    const DataNode root = doc.root();
    if (!root.IsObject()) {
        ctx.Expected(root, "a scene object {\"objects\": [...]}");
        return;
    }
    // An unknown member does not stop the reading, so one pass can also report the faults inside
    // the objects.
    for (const std::string& key : root.Keys())
        if (key != "objects") ctx.Error(root.Member(key), "unknown scene member " + Quote(key));
    const DataNode objects = root.Member("objects");
    // A scene without "objects" is accepted as an empty one; only a value of the wrong type is an
    // error.
    if (!objects.IsMissing() && !objects.IsArray()) {
        ctx.Expected(objects, "an array of objects");
    } else {
        for (size_t i = 0; i < objects.Size(); ++i)
            ctx.ReadObject(objects[i], nullptr, staging);
    }
    // Must come after the last object has been read, so that the first object can refer to one
    // further down the file.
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
    // Checked before a context is created for the path. No file refers to this template, so the
    // error is reported against the path itself.
    if (std::string why = Content::CheckPath(path); !why.empty()) {
        s.Report({path, "", why});
        return nullptr;
    }
    LoadContext::Impl ctx(s, path, LoadContext::Impl::Scope::Template);
    return s.LoadTemplate(ctx, DataNode(), path, true);
}

std::shared_ptr<void> LoadSession::LoadRecord(const std::string& path, const TypeInfo* type,
                                              const TypeInfo** loadedType) {
    // A direct request has no referring file, hence the null context and the empty node; the
    // codecs' LoadRecord passes both.
    return m_State->LoadRecord(nullptr, DataNode(), path, type, loadedType);
}

void LoadSession::Commit() {
    State& s = *m_State;
    // Failures are handed over before the ok() check, because they are to be kept even when the
    // load as a whole is dropped.
    for (auto& [path, errs] : s.templateFailures)
        if (s.env.templates) s.env.templates->AddFailure(path, errs);
    for (auto& [path, errs] : s.recordFailures)
        if (s.env.records) s.env.records->AddFailure(path, errs);
    if (!ok()) return;
    if (s.env.library) {
        // Ownership moves; the objects (and every Ref to them) stay the same.
        std::vector<GameObject*> objects;
        // The pointers are collected first because ReleaseInternal takes objects out of the
        // staging scene, which would disturb a loop running over its list.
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
    // Emptied so that a second Commit on this session does not add the same entries again.
    s.newTemplates.Clear();
    s.newRecords.Clear();
    // Reached only by a load that succeeded: after a hard error these messages stay available from
    // errors() and warnings() but are not logged here.
    if (s.env.logTolerated) {
        for (const LoadError& e : s.tolerated)
            Debug::LogError(e.ToString());
        for (const LoadError& e : s.warnings)
            Debug::LogWarning(e.ToString());
    }
    s.tolerated.clear();
}

}  // namespace platform
