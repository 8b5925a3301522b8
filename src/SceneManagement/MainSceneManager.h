// MainSceneManager: the one scene switcher of a run, in the base scene. Exactly one world scene
// (intro, tutorial, hub or a level, with any sub-scenes it loaded itself) sits on top of the base
// scene; LoadNewScene is the only way to replace it. A switch is a timed routine in game time:
//
//   1. fade to black over 1 s;
//   2. loading settings up (High, 16 ms, 32 MB); with the loading screen, its camera on and a
//      0.1 s fade back to clear over it;
//   3. unload the world scene and every sub-scene, then release unused assets;
//   4. load the requested scene additively at priority 100; on completion it becomes active;
//   5. loading settings back (Normal, 2 ms, 4 MB), fade from black over 1 s (the loading camera
//      goes off as it starts);
//   6. done.
// Requests that arrive while a switch runs are dropped, not queued; so is a reload. A request
// for a scene the content does not have is refused with an error and the current scene stays.
// A switch requested while the game is paused waits until it resumes (its waits are game time).
//
// The base scene's player rig (the object tagged "Player") is kept through every unload: a
// world scene it is parented into (a level's drop pod) hands it back to the base scene.
#pragma once

#include <memory>
#include <string>

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class GameObject;
class SceneOperation;
class Transform;
}  // namespace platform
class PlayerScreenFade;

class MainSceneManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<MainSceneManager>& r);
    static constexpr int kLoadPriority = 100;
    static constexpr float kFadeTime = 1.0f;
    static constexpr float kLoadingScreenFade = 0.1f;
    static constexpr float kCubeSpeed = 8.0f;  // degrees per second about its forward axis

    // Set when the manager is created; nothing once it is destroyed.
    static inline platform::Ref<MainSceneManager> Instance;

    platform::RecordRef<SceneDefinition> m_DefaultWorldScene;
    bool LoadWorldScene = true;
    platform::Ref<PlayerScreenFade> m_Fader;
    platform::Ref<platform::GameObject> m_LoadingCamera;
    platform::Ref<platform::Transform> m_LoadingCube;

    // State.
    std::string m_LoadedWorldScene;  // name of the world scene on top of the base; "" before any
    std::shared_ptr<platform::SceneOperation> m_CurrentSceneHandle;
    platform::RecordRef<SceneDefinition> m_CurrentSceneDef;
    bool isLoadingScene = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Answers whether the switch started: false while one runs, for an empty definition and for
    // a scene the content does not have.
    bool LoadNewScene(const platform::RecordRef<SceneDefinition>& _newSceneDef);
    // The last requested scene again, without the loading screen; ignored while a switch runs
    // and before any scene was requested.
    bool ReloadCurrentScene();
    void OnWorldSceneLoadComplete(platform::SceneOperation& handle);

  private:
    bool Accepts(const platform::RecordRef<SceneDefinition>& def) const;
    platform::Routine Switch(std::string scene, bool useLoadingScreen);
    float FadeTo(float fromAlpha, float toAlpha, float time);
    void SetLoadingSettings(bool loading);
};
