/*
 * Plays the intro as a chain of timers and tweens, then picks the next scene. Start arms
 * independent timers for sound, lights and film and begins the creature's approach; a fourth timer
 * leads through BeginPlayerFade to EndScene, whose withdrawal ends in Finish. With the defaults
 * that chain takes 4 + 5 + 5.1 s.
 */
#include "SceneManagement/StartupSceneManagement.h"

#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SetSettings.h"
#include "core/Constant.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/VideoPlayer.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void StartupSceneManagement::Reflect(platform::Registrar<StartupSceneManagement>& r) {
    GATEHOLD_FIELDS(r, InitialFadeDelay, EndTimer, SfxDelay, LightDelay, m_VideoDelay, TutoScene,
                    HubScene, deathdropPivot, deathdropHead, m_Player, _source, eyesLights);
}

namespace {
constexpr float kLightIntensity = 4.5f;
constexpr float kLightTime = 0.32f;
constexpr float kHeadOutTime = 5.1f;
}  // namespace

void StartupSceneManagement::Start() {
    Invoke(
        InitialFadeDelay, [this] { BeginPlayerFade(); }, "BeginPlayerFade");
    Invoke(
        SfxDelay, [this] { PlaySound(); }, "PlaySound");
    Invoke(
        LightDelay, [this] { LightsOn(); }, "LightsOn");
    Invoke(
        m_VideoDelay, [this] { PlayVideo(); }, "PlayVideo");

    // These approach tweens last at most 7 s, while EndScene turns the same pivot back at 9 s by
    // default. Shorter delays could make the two rotations overlap.
    if (Transform* pivot = deathdropPivot.Get()) {
        pivot->SetRotation(math::Euler(80, 0, 0));
        tween::LocalRotate(*pivot, Vector3(30, 0, 0), 7).SetEase(Ease::InOutQuint);
        tween::Move(*pivot, Vector3(0, 8.9f, -14.4f), 6.25f).SetEase(Ease::InOutSine);
    }
    if (Transform* head = deathdropHead.Get())
        tween::Scale(*head, 8.25f, 6.15f).SetEase(Ease::InOutSine);
}

void StartupSceneManagement::PlaySound() {
    if (AudioSource* source = _source.Get()) source->Play();
}

void StartupSceneManagement::PlayVideo() {
    if (VideoPlayer* video = m_Player.Get()) video->Play();
}

void StartupSceneManagement::LightsOn() {
    for (const auto& ref : eyesLights)
        if (Light* light = ref.Get()) tween::Intensity(*light, kLightIntensity, kLightTime);
}

// Only arms the next timer: EndTimer counts from here, not from Start, so 4 and 5 put EndScene at
// 9 s.
void StartupSceneManagement::BeginPlayerFade() {
    Invoke(
        EndTimer, [this] { EndScene(); }, "EndScene");
}

void StartupSceneManagement::EndScene() {
    if (Transform* pivot = deathdropPivot.Get())
        tween::LocalRotate(*pivot, Vector3(80, 0, 0), 5).SetEase(Ease::InOutQuint);
    if (Transform* head = deathdropHead.Get()) {
        // The scene change hangs on the head's tween, which at 5.1 s outlasts the pivot's 5 s
        // turn, so both movements are over before Finish runs.
        tween::LocalMoveZ(*head, -6.5f, kHeadOutTime).SetEase(Ease::InOutSine).OnComplete([this] {
            Finish();
        });
    } else {
        // Without the creature the intro still ends when its head would have withdrawn.
        Invoke(
            kHeadOutTime, [this] { Finish(); }, "Finish");
    }
}

// The SetSettings component is looked up on this same object; without one the quality level stays
// as it is.
void StartupSceneManagement::ChangeSettings() {
    if (SetSettings* settings = GetComponent<SetSettings>()) settings->SetNormalQuality();
}

void StartupSceneManagement::Finish() {
    ChangeSettings();
    MainSceneManager* scenes = MainSceneManager::Instance;
    if (!scenes) return;
    const Store* store = Store::Current();
    // Without a store the tutorial counts as not done, so the intro leads to TutoScene.
    const bool tutorialDone = store && store->HasKey(Constant::PLAYERPREFKEY_TUTORIALDONE);
    scenes->LoadNewScene(tutorialDone ? HubScene : TutoScene);
}
