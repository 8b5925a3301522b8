/*
 * Loads the pod scene only if no scene of that name is found, so it is not loaded twice.
 */
#include "SceneManagement/HubLogic.h"

#include "platform/data/Reflect.h"
#include "platform/scene/SceneManager.h"

void HubLogic::Reflect(platform::Registrar<HubLogic>&) {}

void HubLogic::Awake() {
    platform::SceneManager& scenes = platform::SceneManager::Get();
    if (!scenes.GetSceneByName(kPodScene)) scenes.LoadSceneNow(kPodScene);
}
