/*
 * Exposes a single-scene load by name to event lists; it goes straight to the platform's
 * SceneManager, past MainSceneManager.
 */
#include "SceneManagement/SimpleSceneLoader.h"

#include "platform/data/Reflect.h"
#include "platform/scene/SceneManager.h"

void SimpleSceneLoader::Reflect(platform::Registrar<SimpleSceneLoader>& r) {
    r.Method("loadScene", &SimpleSceneLoader::loadScene);
}

void SimpleSceneLoader::loadScene(std::string sceneName) {
    platform::SceneManager::Get().LoadSceneSingleAsync(sceneName);
}
