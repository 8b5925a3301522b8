// MainSceneManager: the one scene switcher of a run, in the base scene. A switch unloads the
// world scene on top of the base and loads the requested one additively, then makes it active.
// Requests that arrive while a switch runs are dropped, not queued.
//
// This is the part a level needs to leave for its next scene; the fades, the loading view and
// the start-up load come with the rest of the scene flow.
#pragma once

#include <string>

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Scene;
class SceneOperation;
}  // namespace platform

class MainSceneManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<MainSceneManager>& r);
    // Set when the manager is created; nothing once it is destroyed.
    static inline platform::Ref<MainSceneManager> Instance;

    platform::RecordRef<SceneDefinition> m_CurrentSceneDef;
    std::string m_LoadedWorldScene;  // name of the world scene on top of the base; "" before any
    bool isLoadingScene = false;

    void Awake() override;
    void OnDestroy() override;

    // Ignored while a switch runs or when the definition names no scene.
    void LoadNewScene(const platform::RecordRef<SceneDefinition>& _newSceneDef);
    void OnWorldSceneLoadComplete(platform::SceneOperation& handle);

  private:
    void BeginSwitch(const std::string& scene);
};
