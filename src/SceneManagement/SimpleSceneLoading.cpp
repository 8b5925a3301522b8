/*
 * Guards a scene switch with a stored lock. Awake reads the lock once into two flags, Update shows
 * either the lock or the name from them, and LoadDefaultScene tests them before asking
 * MainSceneManager. A lock cleared in the store later takes effect only when the component is
 * created anew.
 */
#include "SceneManagement/SimpleSceneLoading.h"

#include "SceneManagement/MainSceneManager.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/store/Store.h"

using namespace platform;

void SimpleSceneLoading::Reflect(platform::Registrar<SimpleSceneLoading>& r) {
    GATEHOLD_FIELDS(r, m_DefaultScene, m_LockDisplay, m_NameDisplay, m_LockKey, m_AlwaysUnlocked);
    r.Method("LoadDefaultScene", &SimpleSceneLoading::LoadDefaultScene);
}

void SimpleSceneLoading::Awake() {
    m_IsUnlocked = !SaveSystem::RequestBoolean(m_LockKey);
    const Store* store = Store::Current();
    // An entry without a key, or a run without a store, does not count as a missing key.
    m_KeyMissing = !m_LockKey.empty() && store && !store->HasKey(m_LockKey);
}

void SimpleSceneLoading::Update() {
    if (GameObject* lock = m_LockDisplay.Get()) lock->SetActive(!m_IsUnlocked);
    if (GameObject* name = m_NameDisplay.Get()) name->SetActive(m_IsUnlocked);
}

bool SimpleSceneLoading::LoadDefaultScene() {
    Debug::LogWarning("Trying to load scene for level " +
                          (m_DefaultScene ? m_DefaultScene->m_Scene : std::string()),
                      this);
    MainSceneManager* scenes = MainSceneManager::Instance;
    if (!scenes) return false;
    // Tested before the key, so an always unlocked entry loads even if its lock key is missing
    // from the store.
    if (m_AlwaysUnlocked) return scenes->LoadNewScene(m_DefaultScene);
    if (m_KeyMissing) {
        Debug::LogError("The lock key \"" + m_LockKey +
                            "\" is not in the store; the first-launch set-up must name it",
                        this);
        return false;
    }
    if (!m_IsUnlocked) return false;
    return scenes->LoadNewScene(m_DefaultScene);
}
