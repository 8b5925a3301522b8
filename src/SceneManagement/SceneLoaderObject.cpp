/*
 * Runs a drop-pod trip from one world scene to another as a timed coroutine followed by a
 * scene-event callback. Depart seats the player, sinks the pod and asks MainSceneManager for the
 * level; OnArrival runs when that level reports Loaded and drops the pod at the spawn point;
 * OnLanding releases the player when the fall ends. The steps share the pod, the glass material
 * and one listener id, where 0 means that none is registered. The object must outlive the
 * departure scene, since the listener and the tween callbacks capture this.
 */
#include "SceneManagement/SceneLoaderObject.h"

#include <memory>

#include "SceneManagement/HidePlayerObjects.h"
#include "SceneManagement/MainSceneManager.h"
#include "core/Constant.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTweens.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "scoring/UIUpdater.h"

using namespace platform;

void SceneLoaderObject::Reflect(platform::Registrar<SceneLoaderObject>& r) {
    GATEHOLD_FIELDS(r, m_Light, m_GameplayPoint, m_Pod, m_GlassMaterial, m_Delay, m_SoundDelay,
                    m_Src, m_OnSceneLoaded);
    r.Method("LoadSceneAfterTime", &SceneLoaderObject::LoadSceneAfterTime);
    r.Method("LoadScene", &SceneLoaderObject::LoadScene);
    r.Method("DebugLoad", &SceneLoaderObject::DebugLoad);
}

namespace {
constexpr const char* kPodScene = "POD_01";
constexpr float kArrivalHeight = 40;

// Searched again at each use, since the world scene, and the tagged light with it, can change
// between Depart and OnArrival.
Light* MainLight() {
    GameObject* go = GameObject::FindWithTag("MainLight");
    return go ? go->GetComponent<Light>() : nullptr;
}
}  // namespace

void SceneLoaderObject::Awake() {
    m_Player = GameObject::FindWithTag("Player");
    if (GameObject* light = m_Light.Get()) light->SetActive(false);
}

void SceneLoaderObject::Start() {
    SceneManager::Get().DontDestroyOnLoad(*gameObject());
}

void SceneLoaderObject::OnDestroy() {
    if (m_Listener) SceneManager::Get().RemoveListener(m_Listener);
    m_Listener = 0;
}

void SceneLoaderObject::LoadSceneAfterTime(std::string sceneToLoad) {
    const Scene* active = SceneManager::Get().activeScene();
    if (!active || active->name() != Constant::MAPNAME_HUB) return;
    StartCoroutine(Depart(std::move(sceneToLoad)));
}

void SceneLoaderObject::LoadScene(std::string sceneToLoad) {
    SceneManager::Get().LoadSceneSingleAsync(sceneToLoad);
}

void SceneLoaderObject::DebugLoad() {
    StartCoroutine(Depart(kDebugScene));
}

Routine SceneLoaderObject::Depart(std::string sceneToLoad) {
    SceneManager& scenes = SceneManager::Get();
    GameObject* player = m_Player.Get();
    Transform* pod = m_Pod.Get();
    if (player && pod) {
        // The move is made only while the player has no parent, so it has to come before SetParent
        // gives it one.
        if (Scene* podScene = scenes.GetSceneByName(kPodScene))
            if (!player->transform()->parent()) scenes.MoveGameObjectToScene(*player, *podScene);
        player->transform()->SetParent(pod, true);
    }
    if (GameObject* light = m_Light.Get()) light->SetActive(true);
    // With the default delays the level is requested 17 s after the start: 5 + 3.8 + 3.2 + 5.
    co_await WaitForSeconds(m_Delay);

    if (AudioSource* src = m_Src.Get()) src->Play();
    co_await WaitForSeconds(m_SoundDelay);

    if (pod) m_PodMove = tween::MoveY(*pod, -250, 25).SetEase(Ease::InSine);
    if (Light* main = MainLight()) tween::Intensity(*main, 0, 2);
    co_await WaitForSeconds(3.2f);

    if (Material* glass = m_GlassMaterial.get()) {
        glass->SetFloat("_Direction", 1);
        tween::MaterialFloat(*glass, "_Fill", 1, 3.5f);
    }
    co_await WaitForSeconds(5);

    // The 25 s sink is only 8.2 s old here (3.2 + 5). Left running, it would go on pulling the pod
    // down while OnArrival places and drops it.
    m_PodMove.Kill();
    // The switcher, not this object, replaces the hub: it is the one that knows which world
    // scene is loaded and unloads it on the next switch.
    MainSceneManager* switcher = MainSceneManager::Instance;
    if (!switcher) co_return;
    auto def = std::make_shared<SceneDefinition>();
    def->m_Scene = sceneToLoad;
    m_Awaited = sceneToLoad;
    // Registered before the request so that the Loaded event cannot be missed, however soon it
    // comes. The name test ignores other scenes loaded meanwhile.
    m_Listener = scenes.AddListener([this](SceneEvent event, const std::string& scene) {
        if (event == SceneEvent::Loaded && scene == m_Awaited) OnArrival(scene);
    });
    // A refused request must take its listener along, or a later load of the same scene by someone
    // else would set off OnArrival.
    if (!switcher->LoadNewScene(RecordRef<SceneDefinition>(def, ""))) {
        scenes.RemoveListener(m_Listener);
        m_Listener = 0;
    }
}

void SceneLoaderObject::OnArrival(const std::string& sceneName) {
    SceneManager& scenes = SceneManager::Get();
    if (Material* glass = m_GlassMaterial.get()) {
        glass->SetFloat("_Direction", -1);
        tween::MaterialFloat(*glass, "_Fill", 0, 3.2f);
    }
    if (Light* main = MainLight()) {
        // The light's own brightness is read before it is zeroed, because it is the tween's
        // target: a light at 1.5 drops to 0 and is back at 1.5 after 1.2 s.
        const float intensity = main->intensity;
        main->intensity = 0;
        tween::Intensity(*main, intensity, 1.2f);
    }
    Transform* pod = m_Pod.Get();
    GameObject* spawn = GameObject::FindWithTag("PodSpawn");
    if (pod && spawn) {
        const Transform& at = *spawn->transform();
        pod->SetPosition(at.position() + math::Up * kArrivalHeight);
        pod->SetRotation(at.rotation());
        Sequence drop = tween::NewSequence();
        // OnLanding hangs on the fall alone, so the player is let out after 3.5 s, while the pod
        // still shakes. The sequence's own OnComplete waits for the 1.2 s shakes as well.
        drop.Append(tween::Move(*pod, at.position(), 3.5f).SetEase(Ease::InExpo).OnComplete([this] {
            OnLanding();
        }));
        drop.Append(tween::ShakePosition(*pod, 1.2f, Vector3(0.07f, 0, 0.07f), 10, 35, true));
        drop.Join(tween::ShakeRotation(*pod, 1.2f, Vector3(0, 2, 0), 10, 80, true));
        if (GameObject* lightObject = m_Light.Get())
            if (Light* light = lightObject->GetComponent<Light>())
                drop.Join(tween::Intensity(*light, 0, 0.6f));
        drop.OnComplete([this] {
            if (GameObject* light = m_Light.Get()) light->SetActive(false);
        });
    }
    if (Scene* level = scenes.GetSceneByName(sceneName)) scenes.SetActiveScene(*level);
    scenes.RemoveListener(m_Listener);
    m_Listener = 0;
    if (GameObject* point = m_GameplayPoint.Get()) point->SetActive(true);
    // Deactivated rather than destroyed, as the drop's callbacks still use this object and its
    // references.
    gameObject()->SetActive(false);
}

void SceneLoaderObject::OnLanding() {
    m_OnSceneLoaded.Invoke();
    GameObject* player = m_Player.Get();
    if (!player) return;
    player->transform()->SetParent(nullptr, true);
    if (Scene* base = SceneManager::Get().baseScene())
        SceneManager::Get().MoveGameObjectToScene(*player, *base);
    if (UIUpdater* hud = player->GetComponentInChildren<UIUpdater>(true)) {
        if (Canvas* canvas = hud->m_Canvas.Get()) canvas->SetEnabled(true);
        hud->EnableUI();
    }
    if (HidePlayerObjects* hide = player->GetComponent<HidePlayerObjects>()) hide->SetObjects(true);
}
