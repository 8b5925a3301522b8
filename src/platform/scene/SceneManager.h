// SceneManager: loading and unloading scenes by name, the active scene, and the engine's
// content (project settings, templates and records). One per engine: SceneManager::Get().
//
// Scenes are named in the content's scene table. The first scene in the world is the base
// scene; it stays for the whole run and world scenes are loaded on top of it. Loads and unloads
// are asynchronous: a request returns a SceneOperation at once and never completes inside the
// call; it completes at step 1 of the next frame, requests of higher priority first (then in
// request order). A completed load has put the scene's objects into the world (Awake of every
// component, then OnEnable), then tells the listeners, then runs the completion callbacks; the
// objects' Starts follow in the same step. A load that fails leaves nothing of the scene behind
// and logs each error. A completed unload has destroyed the scene's objects (OnDisable,
// OnDestroy; references to them read empty). A world scene (not the base) resets
// Time::timeSinceLevelLoad when it finishes loading.
//
// Completion callbacks and listeners may request further loads and unloads; those complete in a
// later frame.
//
// Objects marked with DontDestroyOnLoad (the player rig) outlive every scene but the base: when a
// scene that holds one unloads (the rig seated in a level's drop pod), the object is detached,
// keeping its world pose, and moved into the base scene before the scene's objects go.
//
// The loading settings (background priority, upload time slice and buffer) are state a switch
// raises while it loads and restores after; headless they change nothing but are read back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/data/RecordLibrary.h"
#include "platform/data/Template.h"
#include "platform/object/Object.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/TemplateLibrary.h"

namespace platform {

class Content;
class Scene;
struct ProjectSettings;

enum class SceneEvent { Loaded, Unloaded, Active };
const char* SceneEventName(SceneEvent event);  // "loaded", "unloaded", "active"

class SceneOperation {
  public:
    enum class Kind { Load, Unload, ReleaseAssets };
    using Callback = std::function<void(SceneOperation&)>;

    Kind kind() const { return m_Kind; }
    const std::string& sceneName() const { return m_SceneName; }
    bool isDone() const { return m_Done; }
    float progress() const { return m_Done ? 1.0f : 0.0f; }
    bool succeeded() const { return m_Done && m_Errors.empty(); }
    const LoadErrors& errors() const { return m_Errors; }
    // The loaded scene (loads that succeeded), until it unloads.
    Scene* scene() const { return m_Scene; }

    // Higher runs first among the requests waiting for the next frame.
    int priority = 0;
    // Runs when the operation completes; at once when it already has.
    void OnCompleted(Callback fn);

  private:
    friend class SceneManager;
    Kind m_Kind = Kind::Load;
    std::string m_SceneName;
    bool m_Done = false;
    LoadErrors m_Errors;
    Scene* m_Scene = nullptr;
    uint64_t m_Sequence = 0;
    bool m_Single = false;
    std::vector<Callback> m_Callbacks;
};

enum class ThreadPriority { Low, BelowNormal, Normal, High };

// How the engine streams scene data in the background.
struct LoadingSettings {
    ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;
    int asyncUploadTimeSlice = 2;   // ms of each frame given to uploads
    int asyncUploadBufferSize = 4;  // MB of upload buffer
};

class SceneManager final : public Service {
  public:
    // Runs at no step of its own: its work comes through Engine::QueueSceneOperation.
    static constexpr ServiceId kId = ServiceId::Scenes;

    // The scene manager of the current engine.
    static SceneManager& Get();

    void OnSceneUnloading(Scene& scene) override;

    // The content scenes, templates and records are loaded from. Without one, only text loads
    // work and the default settings apply.
    void UseContent(std::shared_ptr<const Content> content);
    const Content* content() const { return m_Content.get(); }
    const ProjectSettings& settings() const;

    std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name, int priority = 0,
                                                   SceneOperation::Callback onCompleted = {});
    std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name,
                                                     SceneOperation::Callback onCompleted = {});
    // A load that replaces every loaded scene, the base scene included: all of them unload when
    // it completes, then the scene loads and becomes the base and active scene.
    std::shared_ptr<SceneOperation> LoadSceneSingleAsync(const std::string& name,
                                                         SceneOperation::Callback onCompleted = {});
    // Frees what no loaded scene uses any more. Headless nothing is held, so it only completes
    // (in a later frame, like every operation).
    std::shared_ptr<SceneOperation> UnloadUnusedAssetsAsync(
        SceneOperation::Callback onCompleted = {});

    // Synchronous loads for start-up, tests and tools: the scene is in the world (Awake and
    // OnEnable done) when the call returns; its Starts run at the next frame. nullptr on error,
    // with the errors in `errors` (logged when `errors` is null).
    Scene* LoadSceneNow(const std::string& name, LoadErrors* errors = nullptr);
    Scene* LoadSceneFromText(const std::string& name, std::string_view json,
                             LoadErrors* errors = nullptr, const std::string& file = {});
    void UnloadSceneNow(const std::string& name);

    Scene* GetSceneByName(const std::string& name) const;
    Scene* baseScene() const;
    Scene* activeScene() const;
    bool SetActiveScene(Scene& scene);
    // Moves a root object (with its children) into another loaded scene.
    void MoveGameObjectToScene(GameObject& object, Scene& scene);
    // Keeps `object` (and its children) alive through the unloading of any scene but the base:
    // a root of another scene moves into the base scene now, and wherever it is parented later,
    // an unloading scene hands it back to the base scene first.
    void DontDestroyOnLoad(GameObject& object);

    LoadingSettings& loading() { return m_Loading; }

    // Templates and records by content path, loaded once and shared.
    Template LoadTemplate(const std::string& path, LoadErrors* errors = nullptr);
    template <class T>
    RecordRef<T> LoadRecord(const std::string& path, LoadErrors* errors = nullptr) {
        auto record = LoadRecordOf(path, TypeOf<T>(), errors);
        return record ? RecordRef<T>(std::static_pointer_cast<T>(record), path) : RecordRef<T>();
    }
    std::shared_ptr<void> LoadRecordOf(const std::string& path, const TypeInfo& type,
                                       LoadErrors* errors = nullptr);
    TemplateLibrary& templates() { return m_Templates; }
    RecordLibrary& records() { return m_Records; }

    // Scene events (loaded, unloaded, active), for run records and tools.
    using Listener = std::function<void(SceneEvent event, const std::string& scene)>;
    int AddListener(Listener listener);
    void RemoveListener(int id);

  private:
    Engine& engine() const;
    Scene* Load(const std::string& name, const std::string& file, const std::string_view* text,
                LoadErrors& errors);
    void RunPending();
    void BuildNavigation(Scene& scene);
    void Complete(const std::shared_ptr<SceneOperation>& op);
    void Notify(SceneEvent event, const std::string& scene);
    void NotifyActiveChange(Scene* before);
    std::shared_ptr<SceneOperation> Request(SceneOperation::Kind kind, const std::string& name,
                                            int priority, SceneOperation::Callback onCompleted);
    void UnloadEverything();

    std::shared_ptr<const Content> m_Content;
    TemplateLibrary m_Templates;
    RecordLibrary m_Records;
    std::vector<std::shared_ptr<SceneOperation>> m_Pending;
    std::vector<std::shared_ptr<SceneOperation>> m_Loaded;  // load ops whose scene is alive
    std::vector<Ref<GameObject>> m_Survivors;
    LoadingSettings m_Loading;
    bool m_RunQueued = false;
    uint64_t m_NextSequence = 1;
    std::vector<std::pair<int, Listener>> m_Listeners;
    int m_NextListener = 1;
};

}  // namespace platform
