#include "SceneManagement/TutorialSpawner.h"

#include "platform/data/Reflect.h"
#include "platform/scene/SceneManager.h"

void TutorialSpawner::Reflect(platform::Registrar<TutorialSpawner>&) {}

void TutorialSpawner::Start() {
    platform::SceneManager& scenes = platform::SceneManager::Get();
    // A second copy would carry a second set of tutorial managers.
    if (!scenes.GetSceneByName(kTutorialScene)) m_Operation = scenes.LoadSceneAsync(kTutorialScene);
}
