#include "SceneManagement/MainSceneManager.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

GATEHOLD_REFLECT(MainSceneManager) {
    r.Field("m_CurrentSceneDef", &MainSceneManager::m_CurrentSceneDef);
}

namespace {
constexpr int kLoadPriority = 100;
}

void MainSceneManager::Awake() {
    Instance = this;
}

void MainSceneManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MainSceneManager::LoadNewScene(const RecordRef<SceneDefinition>& _newSceneDef) {
    if (isLoadingScene || !_newSceneDef || _newSceneDef->m_Scene.empty()) return;
    // Leaving for a scene that cannot load would unload the current one into nothing.
    const SceneManager& scenes = SceneManager::Get();
    if (scenes.content() && !scenes.settings().scenes.ContainsKey(_newSceneDef->m_Scene)) {
        Debug::LogError("No scene \"" + _newSceneDef->m_Scene +
                            "\" in the scene table; the switch does not happen",
                        this);
        return;
    }
    m_CurrentSceneDef = _newSceneDef;
    BeginSwitch(_newSceneDef->m_Scene);
}

void MainSceneManager::BeginSwitch(const std::string& scene) {
    isLoadingScene = true;
    SceneManager& scenes = SceneManager::Get();
    // The world scene on top of the base goes first; the base itself stays for the whole run.
    std::string previous = m_LoadedWorldScene;
    if (previous.empty()) {
        Scene* active = scenes.activeScene();
        if (active && active != scenes.baseScene() && active->name() != scene)
            previous = active->name();
    }
    if (!previous.empty() && scenes.GetSceneByName(previous)) {
        m_LoadedWorldScene.clear();
        scenes.UnloadSceneAsync(previous);
    }
    scenes.LoadSceneAsync(scene, kLoadPriority,
                          [this](SceneOperation& op) { OnWorldSceneLoadComplete(op); });
}

void MainSceneManager::OnWorldSceneLoadComplete(SceneOperation& handle) {
    isLoadingScene = false;
    Scene* loaded = handle.scene();
    if (!loaded) return;
    Debug::Log(loaded->name() + " succesfully loaded ! ", this);
    SceneManager::Get().SetActiveScene(*loaded);
    m_LoadedWorldScene = loaded->name();
}
