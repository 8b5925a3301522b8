/*
 * Hands one configured scene definition to the scene switcher, from a method registered by name;
 * the switcher's answer is ignored, so a refused request is not repeated.
 */
#include "SceneManagement/DefaultSceneLoader.h"

#include "SceneManagement/MainSceneManager.h"
#include "platform/data/Reflect.h"

void DefaultSceneLoader::Reflect(platform::Registrar<DefaultSceneLoader>& r) {
    GATEHOLD_FIELDS(r, m_DefaultScene);
    r.Method("LoadDefaultScene", &DefaultSceneLoader::LoadDefaultScene);
}

void DefaultSceneLoader::LoadDefaultScene() {
    if (MainSceneManager* scenes = MainSceneManager::Instance) scenes->LoadNewScene(m_DefaultScene);
}
