/*
 * Starts a timer in the first frame and, when it runs out, asks the scene switcher for the next
 * scene.
 */
#include "SceneManagement/LoadSceneDelay.h"

#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SetSettings.h"
#include "platform/data/Reflect.h"

void LoadSceneDelay::Reflect(platform::Registrar<LoadSceneDelay>& r) {
    GATEHOLD_FIELDS(r, EndTimer, m_NextScene);
    r.Method("Finish", &LoadSceneDelay::Finish);
}

void LoadSceneDelay::ChangeSettings() {
    if (SetSettings* settings = GetComponent<SetSettings>()) settings->SetNormalQuality();
}

void LoadSceneDelay::Start() {
    ChangeSettings();
    Invoke(
        EndTimer, [this] { Finish(); }, "Finish");
}

void LoadSceneDelay::Finish() {
    // Applied a second time because the quality may have changed during the wait, and because
    // Finish can also be called by name.
    ChangeSettings();
    if (MainSceneManager* scenes = MainSceneManager::Instance) scenes->LoadNewScene(m_NextScene);
}
