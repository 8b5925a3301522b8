/*
 * Freezes and resumes the game by moving the time scale, the listener's pause, m_GameIsPaused and
 * the enemies' agents together in SetPause. The headset events do not call SetPause themselves:
 * they go through the menu's toggle. The listeners live from OnEnable to OnDisable, which removes
 * them by their stored ids.
 */
#include "hub/PauseManager.h"

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "hub/MenuManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/runtime/Engine.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void PauseManager::Reflect(platform::Registrar<PauseManager>& r) {
    r.Method("SetPause", &PauseManager::SetPause);
}

namespace {

// Disabled agents ignore the call (a dying enemy keeps its agent off).
void StopAgents(bool stopped) {
    EnnemyManager* enemies = EnnemyManager::Instance();
    if (!enemies) return;
    for (const Ref<Enemies::Base_Enemy>& e : enemies->ActiveEnemies) {
        Enemies::Base_Enemy* enemy = e.Get();
        NavMeshAgent* agent = enemy ? enemy->m_myAgent() : nullptr;
        if (agent && agent->enabled()) agent->SetIsStopped(stopped);
    }
}

}  // namespace

void PauseManager::Awake() {
    Singleton::Awake();
    m_GameIsPaused = false;
}

void PauseManager::OnEnable() {
    xr::XrInput& input = xr::XrInput::Get();
    // The callbacks capture this, so their ids are kept for OnDisable to remove them.
    m_Listeners[0] = input.AddListener(xr::XrEvent::HeadsetRemoved, [this] { OnHeadsetLost(); });
    m_Listeners[1] = input.AddListener(xr::XrEvent::InputFocusLost, [this] { OnHeadsetLost(); });
}

void PauseManager::OnDisable() {
    if (xr::XrInput* input = xr::XrInput::Current())
        for (int& id : m_Listeners) {
            input->RemoveListener(id);
            id = -1;
        }
}

void PauseManager::OnDestroy() {
    Singleton::OnDestroy();
    m_GameIsPaused = false;
}

void PauseManager::OnHeadsetLost() {
    MenuManager* menu = MenuManager::Instance();
    // ToggleMenu flips the menu, so without this check a headset event would close one that is
    // already open.
    if (menu && !menu->IsMenuOpen()) menu->ToggleMenu();
}

void PauseManager::SetPause(bool _pause) {
    if (_pause) {
        // A slowed game returns here too: at a scale of 0.5 a pause request does nothing.
        if (Time::timeScale() != 1.0f) return;
        AudioListener::SetPause(true);
        Time::SetTimeScale(0);
        m_GameIsPaused = true;
        StopAgents(true);
        return;
    }
    if (Time::timeScale() == 1.0f) return;
    // Sound comes back only through a menu that is not muted.
    MenuManager* menu = MenuManager::Instance();
    if (menu && !menu->m_Mute) AudioListener::SetPause(false);
    m_GameIsPaused = false;
    Time::SetTimeScale(1);
    StopAgents(false);
}

bool PauseManager::VoiceLineOver(const AudioSource& line) {
    if (m_GameIsPaused) return false;
    if (!line.isPlaying()) return true;
    // A line that ignores the listener's pause is still heard while the listener is paused, so it
    // is not over.
    return AudioListener::pause() && !line.ignoreListenerPause;
}
