/*
 * Turns requests by scene name into changes of the engine's loaded scenes. An asynchronous request
 * becomes a shared operation in a pending list, and one callback queued with the engine drains
 * that list by priority; the synchronous calls go through the same load and unload steps directly.
 * A load fills a staging scene first, then hands its objects to a real scene, builds navigation,
 * wakes the objects and notifies the listeners. Template and record loads use the same content and
 * libraries as scene loads, so all three draw on one shared set.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>

#include "platform/data/ContentLoader.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
const ProjectSettings& DefaultSettings() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ProjectSettings settings;
    return settings;
}
}  // namespace

// Works without a current scene manager too: the defaults answer then, so callers need no check of
// their own.
const ProjectSettings& CurrentProjectSettings() {
    if (const SceneManager* manager = CurrentService<SceneManager>()) return manager->settings();
    return DefaultSettings();
}

const char* SceneEventName(SceneEvent event) {
    switch (event) {
        case SceneEvent::Loaded:
            return "loaded";
        case SceneEvent::Unloaded:
            return "unloaded";
        case SceneEvent::Active:
            return "active";
    }
    // Reached only by a value outside the enum. Without a default case a compiler can warn when a
    // new event has no name here.
    return "";
}

void SceneOperation::OnCompleted(Callback fn) {
    if (!fn) return;
    // Complete sets m_Done before it runs the stored callbacks, so a callback that adds another
    // one to the same operation has it run at once, inside this call.
    if (m_Done)
        fn(*this);
    else
        m_Callbacks.push_back(std::move(fn));
}

SceneManager& SceneManager::Get() {
    return Engine::Current().Service<SceneManager>();
}

Engine& SceneManager::engine() const {
    return Engine::Current();
}

void SceneManager::UseContent(std::shared_ptr<const Content> content) {
    // Assigned first because settings() reads m_Content: the loop below must see the new content's
    // pairs. A null content makes it go through the default settings' pairs.
    m_Content = std::move(content);
    for (const auto& [a, b] : settings().ignoredLayerCollisions)
        PhysicsWorld::Get().IgnoreLayerCollision(a, b, true);
}

const ProjectSettings& SceneManager::settings() const {
    return m_Content ? m_Content->settings() : DefaultSettings();
}

// ---------------------------------------------------------------------------------------------
// Loading

// A scene with walkable geometry gets its navigation mesh before any of its objects wakes, so
// agents enabled in Awake or OnEnable already find the mesh. A scene with agents (or agent
// templates' pools) but no usable geometry gets the builder's warning; scenes with neither
// (menus, the player rig) are left alone.
void SceneManager::BuildNavigation(Scene& scene) {
    bool navigates = false;
    for (const auto& o : scene.objects())
        if (o->GetComponent<NavWalkable>() || o->GetComponent<NavMeshAgent>()) {
            navigates = true;
            break;
        }
    if (!navigates) return;
    NavigationWorld& nav = NavigationWorld::Current();
    const NavigationSettings& n = settings().navigation;
    // Starts from the world's current build settings, so that whatever they hold besides the four
    // agent values is kept.
    NavBuildSettings b = nav.buildSettings();
    b.agentRadius = n.agentRadius;
    b.agentHeight = n.agentHeight;
    b.agentClimb = n.agentClimb;
    b.agentSlope = n.agentSlope;
    nav.SetBuildSettings(b);
    nav.Build(scene);
}

// The common path of synchronous and queued loads. When `text` is given it is parsed and `file`
// only labels the errors and the scene's path; otherwise `file` is read. A name already loaded or
// an error in the session appends to `errors` and returns nullptr before the engine has created a
// scene.
Scene* SceneManager::Load(const std::string& name, const std::string& file,
                          const std::string_view* text, LoadErrors& errors) {
    Engine& e = engine();
    if (e.FindScene(name)) {
        errors.push_back({file, "", "scene \"" + name + "\" is already loaded"});
        return nullptr;
    }
    // Built outside the world first: nothing runs until every object and reference is in place.
    Scene staging(name, false);
    staging.SetLoadedInternal(false);
    LoadEnvironment env;
    env.content = m_Content.get();
    env.templates = &m_Templates;
    env.records = &m_Records;
    env.library = &e.Library();
    LoadSession session(env);
    if (text)
        session.ReadScene(file, *text, name, staging);
    else
        session.ReadSceneFile(file, name, staging);
    session.Commit();
    if (!session.ok()) {
        errors.insert(errors.end(), session.errors().begin(), session.errors().end());
        return nullptr;
    }

    // Taken before CreateScene, so that a change of the active scene made there or by a waking
    // object shows up in the comparison at the end.
    Scene* activeBefore = e.ActiveScene();
    Scene& scene = e.CreateScene(name);
    scene.SetPath(file);
    // ReleaseInternal erases from the staging scene's vector, which would invalidate a loop over
    // it, so the pointers are collected first.
    std::vector<GameObject*> objects;
    objects.reserve(staging.objects().size());
    for (const auto& o : staging.objects())
        objects.push_back(o.get());
    for (GameObject* o : objects) {
        o->SetSceneInternal(&scene);
        scene.AdoptInternal(staging.ReleaseInternal(o));
    }
    // The count includes the scene just created: 1 means it is alone and therefore the base scene.
    const bool isBase = e.LoadedScenes().size() == 1;
    if (!isBase) e.ResetTimeSinceLevelLoad();
    BuildNavigation(scene);
    e.OnObjectsCreated(scene.GetRootGameObjects());
    Notify(SceneEvent::Loaded, name);
    NotifyActiveChange(activeBefore);
    return e.FindScene(name);  // an Awake may have unloaded it again
}

// Without content no name can be found, so the call fails with the same error as an unknown name.
// Errors are appended, so a list passed in keeps its earlier entries; the returned pointer tells
// whether this load worked.
Scene* SceneManager::LoadSceneNow(const std::string& name, LoadErrors* errors) {
    LoadErrors local;
    LoadErrors& out = errors ? *errors : local;
    Scene* scene = nullptr;
    const std::string* file = m_Content ? m_Content->settings().scenes.Find(name) : nullptr;
    if (!file)
        out.push_back({Content::kProjectFile, "/scenes",
                       "no scene named \"" + name + "\" in the scene table"});
    else
        scene = Load(name, *file, nullptr, out);
    if (!errors)
        for (const LoadError& e : out)
            Debug::LogError(e.ToString());
    return scene;
}

Scene* SceneManager::LoadSceneFromText(const std::string& name, std::string_view json,
                                       LoadErrors* errors, const std::string& file) {
    LoadErrors local;
    LoadErrors& out = errors ? *errors : local;
    // Without a file name the scene's own name stands in for it, so errors and the scene's path
    // still have a label.
    Scene* scene = Load(name, file.empty() ? name : file, &json, out);
    if (!errors)
        for (const LoadError& e : out)
            Debug::LogError(e.ToString());
    return scene;
}

void SceneManager::UnloadSceneNow(const std::string& name) {
    Engine& e = engine();
    Scene* scene = e.FindScene(name);
    if (!scene) return;
    Scene* activeBefore = e.ActiveScene();
    e.UnloadSceneNow(*scene);
    Notify(SceneEvent::Unloaded, name);
    // When the active scene itself was unloaded, null is passed instead of its old address. Null
    // differs from every scene, so the successor is announced even if it were created at that same
    // address.
    NotifyActiveChange(activeBefore == scene ? nullptr : activeBefore);
}

void SceneManager::OnSceneUnloading(Scene& scene) {
    // Survivors parented into the scene are handed back to the base scene before anything of
    // the scene is destroyed. The base scene itself keeps nobody: it goes only at shutdown or
    // under a single load.
    Scene* base = baseScene();
    if (base && base != &scene) {
        // Drops marks whose object has been destroyed since, so the list does not grow over a long
        // run.
        std::erase_if(m_Survivors, [](const Ref<GameObject>& r) { return !r; });
        for (const Ref<GameObject>& ref : m_Survivors) {
            GameObject* go = ref.Get();
            // An object already due for destruction is not rescued; it goes with its scene.
            if (!go || go->scene() != &scene || go->IsDestroyRequested()) continue;
            // MoveGameObjectToScene takes root objects, so a parented survivor is detached first,
            // keeping its world pose.
            if (go->transform()->parent()) go->transform()->SetParent(nullptr, true);
            engine().MoveGameObjectToScene(*go, *base);
        }
    }
    // Clearing the pointer keeps scene() from dangling for callers that still hold the operation.
    // Entries in this list otherwise have a scene, so null marks exactly those to remove.
    for (auto& op : m_Loaded)
        if (op->m_Scene == &scene) op->m_Scene = nullptr;
    m_Loaded.erase(std::remove_if(m_Loaded.begin(), m_Loaded.end(),
                                  [](const auto& op) { return op->m_Scene == nullptr; }),
                   m_Loaded.end());
}

// ---------------------------------------------------------------------------------------------
// Asynchronous operations

std::shared_ptr<SceneOperation> SceneManager::Request(SceneOperation::Kind kind,
                                                      const std::string& name, int priority,
                                                      SceneOperation::Callback onCompleted) {
    auto op = std::make_shared<SceneOperation>();
    op->m_Kind = kind;
    op->m_SceneName = name;
    op->priority = priority;
    op->m_Sequence = m_NextSequence++;
    if (onCompleted) op->m_Callbacks.push_back(std::move(onCompleted));
    m_Pending.push_back(op);
    // One queued callback serves the whole list: three requests in a frame queue a single
    // RunPending, which completes all three.
    if (!m_RunQueued) {
        m_RunQueued = true;
        engine().QueueSceneOperation([this] { RunPending(); });
    }
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name, int priority,
                                                             SceneOperation::Callback onCompleted) {
    return Request(SceneOperation::Kind::Load, name, priority, std::move(onCompleted));
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(
    const std::string& name, SceneOperation::Callback onCompleted) {
    // Unloads wait at priority 0, so a load requested later in the same frame with priority 1
    // still runs before this unload. A caller that needs the unload first has to request the load
    // from its completion callback or give it priority 0 or less.
    return Request(SceneOperation::Kind::Unload, name, 0, std::move(onCompleted));
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneSingleAsync(
    const std::string& name, SceneOperation::Callback onCompleted) {
    auto op = Request(SceneOperation::Kind::Load, name, 0, std::move(onCompleted));
    // Setting the flag after Request returns is early enough, because the operation runs only from
    // the queued RunPending.
    op->m_Single = true;
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadUnusedAssetsAsync(
    SceneOperation::Callback onCompleted) {
    return Request(SceneOperation::Kind::ReleaseAssets, "", 0, std::move(onCompleted));
}

void SceneManager::UnloadEverything() {
    while (!engine().LoadedScenes().empty())
        UnloadSceneNow(engine().LoadedScenes().back()->name());
}

void SceneManager::RunPending() {
    // Requests made by what runs here wait for the next frame.
    m_RunQueued = false;
    // Swapping the list out lets callbacks add requests without disturbing the loop below. As the
    // flag is already cleared, the first such request queues a new run.
    std::vector<std::shared_ptr<SceneOperation>> batch;
    batch.swap(m_Pending);
    // The sort is stable, so equal priorities keep request order: requests with priorities 0, 5, 0
    // run as second, first, third.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const auto& a, const auto& b) { return a->priority > b->priority; });
    for (const auto& op : batch)
        Complete(op);
}

// Brings one operation to its end. A failure is recorded in m_Errors and the operation still
// becomes done and runs its callbacks, so a callback has to ask succeeded() for the outcome.
void SceneManager::Complete(const std::shared_ptr<SceneOperation>& handle) {
    SceneOperation& op = *handle;
    const std::string& name = op.m_SceneName;
    if (op.m_Kind == SceneOperation::Kind::ReleaseAssets) {
        // Nothing is held headless.
    } else if (op.m_Kind == SceneOperation::Kind::Load) {
        const std::string* file = m_Content ? m_Content->settings().scenes.Find(name) : nullptr;
        // The unload waits until the name is found in the scene table, so a mistyped name leaves
        // the current scenes alone. A file that fails to load is noticed only after they are gone.
        if (file && op.m_Single) UnloadEverything();
        if (!file) {
            op.m_Errors.push_back({Content::kProjectFile, "/scenes",
                                   "no scene named \"" + name + "\" in the scene table"});
        } else if ((op.m_Scene = Load(name, *file, nullptr, op.m_Errors))) {
            m_Loaded.push_back(handle);  // so the operation forgets the scene when it unloads
        }
    } else if (engine().FindScene(name)) {
        UnloadSceneNow(name);
    } else {
        op.m_Errors.push_back({name, "", "cannot unload: the scene is not loaded"});
    }
    for (const LoadError& e : op.m_Errors)
        Debug::LogError(e.ToString());
    // Set before the callbacks run, so they see a finished operation. Swapping them out also frees
    // their captures when this method ends; a callback that captured its own operation's shared
    // pointer would otherwise keep it alive forever.
    op.m_Done = true;
    std::vector<SceneOperation::Callback> callbacks;
    callbacks.swap(op.m_Callbacks);
    for (auto& fn : callbacks)
        fn(op);
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    return engine().FindScene(name);
}

// The base scene is known by its position, not by a flag: it is whichever loaded scene comes
// first.
Scene* SceneManager::baseScene() const {
    const auto& loaded = engine().LoadedScenes();
    return loaded.empty() ? nullptr : loaded.front();
}

Scene* SceneManager::activeScene() const {
    return engine().ActiveScene();
}

// Refuses the library and scenes not loaded. The result is read back after the listeners ran, so
// it is also false when one of them switched to another scene. Choosing the scene that is already
// active sends no event and returns true.
bool SceneManager::SetActiveScene(Scene& scene) {
    Engine& e = engine();
    if (scene.isLibrary() || !scene.isLoaded()) return false;
    Scene* before = e.ActiveScene();
    e.SetActiveScene(&scene);
    NotifyActiveChange(before);
    return e.ActiveScene() == &scene;
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    engine().MoveGameObjectToScene(object, scene);
}

// A second call for the same object returns early and moves nothing. With no scene loaded, or for
// an object that has a parent, only the mark is kept; OnSceneUnloading acts on it later.
void SceneManager::DontDestroyOnLoad(GameObject& object) {
    for (const Ref<GameObject>& r : m_Survivors)
        if (r.Get() == &object) return;
    m_Survivors.emplace_back(&object);
    Scene* base = baseScene();
    if (base && object.scene() != base && !object.transform()->parent())
        engine().MoveGameObjectToScene(object, *base);
}

// Stays silent when the active scene is unchanged or there is none, so unloading the last scene
// sends only the unloaded event.
void SceneManager::NotifyActiveChange(Scene* before) {
    Scene* now = engine().ActiveScene();
    if (now && now != before) Notify(SceneEvent::Active, now->name());
}

// ---------------------------------------------------------------------------------------------
// Templates and records

Template SceneManager::LoadTemplate(const std::string& path, LoadErrors* errors) {
    LoadEnvironment env;
    env.content = m_Content.get();
    env.templates = &m_Templates;
    env.records = &m_Records;
    env.library = &engine().Library();
    LoadSession session(env);
    GameObject* root = session.LoadTemplate(path);
    session.Commit();
    if (errors) errors->insert(errors->end(), session.errors().begin(), session.errors().end());
    if (!session.ok()) {
        if (!errors)
            for (const LoadError& e : session.errors())
                Debug::LogError(e.ToString());
        return {};
    }
    return Template(root, path);
}

// The result is untyped, and LoadRecord casts it with static_pointer_cast, which checks nothing at
// run time. `type` must therefore describe the very type the caller casts to.
std::shared_ptr<void> SceneManager::LoadRecordOf(const std::string& path, const TypeInfo& type,
                                                 LoadErrors* errors) {
    LoadEnvironment env;
    env.content = m_Content.get();
    env.templates = &m_Templates;
    env.records = &m_Records;
    env.library = &engine().Library();
    LoadSession session(env);
    auto record = session.LoadRecord(path, &type);
    session.Commit();
    if (errors) errors->insert(errors->end(), session.errors().begin(), session.errors().end());
    if (!session.ok()) {
        if (!errors)
            for (const LoadError& e : session.errors())
                Debug::LogError(e.ToString());
        return nullptr;
    }
    return record;
}

// ---------------------------------------------------------------------------------------------
// Listeners

int SceneManager::AddListener(Listener listener) {
    // IDs count up from 1 and are not handed out again after a removal, so removing an old ID
    // twice cannot hit a newer listener.
    const int id = m_NextListener++;
    m_Listeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveListener(int id) {
    std::erase_if(m_Listeners, [id](const auto& l) { return l.first == id; });
}

void SceneManager::Notify(SceneEvent event, const std::string& scene) {
    // A copy: listeners may add or remove listeners.
    const auto listeners = m_Listeners;
    // Because the loop runs over the copy, a listener removed during this event is still called
    // for it, and one added now hears only later events.
    for (const auto& [id, fn] : listeners)
        if (fn) fn(event, scene);
}

}  // namespace platform
