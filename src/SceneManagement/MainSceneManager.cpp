#include "SceneManagement/MainSceneManager.h"

#include <string>
#include <vector>

#include "SceneManagement/PlayerScreenFade.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

void MainSceneManager::Reflect(platform::Registrar<MainSceneManager>& r) {
    GATEHOLD_FIELDS(r, m_DefaultWorldScene, LoadWorldScene, m_Fader, m_LoadingCamera,
                    m_LoadingCube);
    r.Method("ReloadCurrentScene", &MainSceneManager::ReloadCurrentScene);
}

namespace {

// Waits capture only plain pointers: the operations live in the routine's own frame.
bool AllDone(const std::vector<std::shared_ptr<SceneOperation>>* ops) {
    for (const auto& op : *ops)
        if (op && !op->isDone()) return false;
    return true;
}

}  // namespace

void MainSceneManager::Awake() {
    Instance = this;
    // The rig belongs to the base scene for the whole run, wherever a level seats it.
    if (GameObject* rig = GameObject::FindWithTag("Player"))
        if (rig->scene() == SceneManager::Get().baseScene())
            SceneManager::Get().DontDestroyOnLoad(*rig);
}

void MainSceneManager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void MainSceneManager::Start() {
    if (!LoadWorldScene) return;
    // A world scene loaded beside the base by a tool or test is taken as the current one, so
    // it can be reloaded and left like any other.
    SceneManager& scenes = SceneManager::Get();
    for (Scene* s : Engine::Current().LoadedScenes()) {
        if (s == scenes.baseScene()) continue;
        auto def = std::make_shared<SceneDefinition>();
        def->m_Scene = s->name();
        m_CurrentSceneDef = RecordRef<SceneDefinition>(def, "");
        m_LoadedWorldScene = s->name();
        return;
    }
    LoadNewScene(m_DefaultWorldScene);
}

void MainSceneManager::Update() {
    if (!isLoadingScene) return;
    if (Transform* cube = m_LoadingCube.Get())
        cube->Rotate(Vector3(0, 0, kCubeSpeed * Time::deltaTime()), Space::Self);
}

bool MainSceneManager::Accepts(const RecordRef<SceneDefinition>& def) const {
    if (isLoadingScene || !def || def->m_Scene.empty()) return false;
    const Content* content = SceneManager::Get().content();
    if (content && !content->settings().scenes.ContainsKey(def->m_Scene)) {
        Debug::LogError("No scene \"" + def->m_Scene + "\" to load (" + def.path() +
                            "); the current scene stays",
                        this);
        return false;
    }
    return true;
}

bool MainSceneManager::LoadNewScene(const RecordRef<SceneDefinition>& _newSceneDef) {
    if (!Accepts(_newSceneDef)) return false;
    m_CurrentSceneDef = _newSceneDef;
    StartCoroutine(Switch(_newSceneDef->m_Scene, _newSceneDef->m_UseLoadingScreen));
    return true;
}

bool MainSceneManager::ReloadCurrentScene() {
    if (!Accepts(m_CurrentSceneDef)) return false;
    StartCoroutine(Switch(m_CurrentSceneDef->m_Scene, false));
    return true;
}

float MainSceneManager::FadeTo(float fromAlpha, float toAlpha, float time) {
    // Without a fader the switch keeps its timing.
    PlayerScreenFade* fader = m_Fader.Get();
    if (!fader) return time;
    return fader->DOFadeColor(Color(0, 0, 0, fromAlpha), Color(0, 0, 0, toAlpha), time, 0);
}

void MainSceneManager::SetLoadingSettings(bool loading) {
    LoadingSettings& s = SceneManager::Get().loading();
    s.backgroundLoadingPriority = loading ? ThreadPriority::High : ThreadPriority::Normal;
    s.asyncUploadTimeSlice = loading ? 16 : 2;
    s.asyncUploadBufferSize = loading ? 32 : 4;
}

Routine MainSceneManager::Switch(std::string scene, bool useLoadingScreen) {
    isLoadingScene = true;
    co_await WaitForSeconds(FadeTo(0, 1, kFadeTime));

    SetLoadingSettings(true);
    if (useLoadingScreen) {
        if (GameObject* camera = m_LoadingCamera.Get()) camera->SetActive(true);
        co_await WaitForSeconds(FadeTo(1, 0, kLoadingScreenFade));
    }

    // The world scene goes with every scene loaded beside it (its sub-scenes); only the base
    // stays.
    SceneManager& scenes = SceneManager::Get();
    std::vector<std::string> leaving;
    for (Scene* s : Engine::Current().LoadedScenes())
        if (s != scenes.baseScene()) leaving.push_back(s->name());
    m_LoadedWorldScene.clear();
    m_CurrentSceneHandle.reset();
    // The operation(s) the switch waits for: the waiting, then the release, then the load.
    std::vector<std::shared_ptr<SceneOperation>> waiting;
    waiting.reserve(leaving.size());
    for (const std::string& name : leaving)
        waiting.push_back(scenes.UnloadSceneAsync(name));
    const auto* pending = &waiting;
    co_await WaitUntil([pending] { return AllDone(pending); });
    waiting.assign(1, scenes.UnloadUnusedAssetsAsync());
    co_await WaitUntil([pending] { return AllDone(pending); });

    waiting.assign(1, scenes.LoadSceneAsync(scene, kLoadPriority, [this](SceneOperation& op) {
        OnWorldSceneLoadComplete(op);
    }));
    co_await WaitUntil([pending] { return AllDone(pending); });
    if (waiting.front()->scene()) m_CurrentSceneHandle = waiting.front();

    SetLoadingSettings(false);
    const float back = FadeTo(1, 0, kFadeTime);
    if (useLoadingScreen)
        if (GameObject* camera = m_LoadingCamera.Get()) camera->SetActive(false);
    co_await WaitForSeconds(back);
    isLoadingScene = false;
}

void MainSceneManager::OnWorldSceneLoadComplete(SceneOperation& handle) {
    Scene* loaded = handle.scene();
    if (!loaded) return;  // the loader logged why; the switch fades back over nothing
    Debug::Log(loaded->name() + " succesfully loaded ! ", this);
    SceneManager::Get().SetActiveScene(*loaded);
    m_LoadedWorldScene = loaded->name();
}
