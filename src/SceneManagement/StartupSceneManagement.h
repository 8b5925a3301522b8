// StartupSceneManagement: the start-up intro. A creature's head rises towards the player, its
// eyes light up, a film and a sound play, the head withdraws, and the game goes on to the
// tutorial on the very first run and to the hub once the tutorial has been done. Times count from
// the intro's first frame; with the defaults the intro asks for its next scene 14.1 s in.
//
// The tutorial counts as done when the store holds the key "TutorialDone" at all, whatever its
// value.
#pragma once

#include <vector>

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class AudioSource;
class Light;
class Transform;
class VideoPlayer;
}  // namespace platform

class StartupSceneManagement : public platform::Component {
  public:
    static void Reflect(platform::Registrar<StartupSceneManagement>& r);
    float InitialFadeDelay = 4;
    float EndTimer = 5;
    float SfxDelay = 0;
    float LightDelay = 0;
    float m_VideoDelay = 0.9f;
    platform::RecordRef<SceneDefinition> TutoScene;
    platform::RecordRef<SceneDefinition> HubScene;
    platform::Ref<platform::Transform> deathdropPivot;
    platform::Ref<platform::Transform> deathdropHead;
    platform::Ref<platform::VideoPlayer> m_Player;
    platform::Ref<platform::AudioSource> _source;
    std::vector<platform::Ref<platform::Light>> eyesLights;

    void Start() override;

    void BeginPlayerFade();
    void PlaySound();
    void LightsOn();
    void PlayVideo();
    void EndScene();
    void Finish();
    void ChangeSettings();
};
