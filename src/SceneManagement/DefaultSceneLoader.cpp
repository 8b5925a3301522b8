#include "SceneManagement/DefaultSceneLoader.h"

#include "SceneManagement/MainSceneManager.h"
#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(DefaultSceneLoader) {
    r.Field("m_DefaultScene", &DefaultSceneLoader::m_DefaultScene);
    r.Method("LoadDefaultScene", &DefaultSceneLoader::LoadDefaultScene);
}

void DefaultSceneLoader::LoadDefaultScene() {
    if (MainSceneManager* scenes = MainSceneManager::Instance) scenes->LoadNewScene(m_DefaultScene);
}
