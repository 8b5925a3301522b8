// SceneLoaderObject: a departure from the hub by drop pod. The player is seated in the pod, the
// pod lifts off and sinks away as the glass fills, the hub goes and the level arrives; the pod
// then drops onto the level's "PodSpawn" point, the landing event list runs and the player is
// let out. Bound to event lists in scene data only; the game's own flow starts levels with the
// level's DropPodManager instead.
//
// The level is requested from the scene switcher (so it stays the one owner of the world scene)
// and the player rig goes back into the base scene when it leaves the pod, so the next switch
// cannot take it with the level.
#pragma once

#include <string>

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/tween/Tween.h"

namespace platform {
class AudioSource;
class GameObject;
class Material;
class Transform;
}  // namespace platform

class SceneLoaderObject : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SceneLoaderObject>& r);
    static constexpr const char* kDebugScene = "IO_01";

    platform::Ref<platform::GameObject> m_Player;
    platform::Ref<platform::GameObject> m_Light;
    platform::Ref<platform::GameObject> m_GameplayPoint;
    platform::Ref<platform::Transform> m_Pod;
    platform::RecordRef<platform::Material> m_GlassMaterial;
    float m_Delay = 5;
    float m_SoundDelay = 3.8f;
    platform::Ref<platform::AudioSource> m_Src;
    platform::EventList m_OnSceneLoaded;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Starts the departure only from the hub.
    void LoadSceneAfterTime(std::string sceneToLoad);
    // A plain load by name that replaces every scene.
    void LoadScene(std::string sceneToLoad);
    // The departure towards the development level, from anywhere.
    void DebugLoad();

  private:
    platform::Routine Depart(std::string sceneToLoad);
    void OnArrival(const std::string& scene);
    void OnLanding();

    platform::Tween m_PodMove;
    int m_Listener = 0;
    std::string m_Awaited;
};
